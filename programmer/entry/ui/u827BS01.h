#pragma once
// The dialog of the network search: the units heard so far, one number a line; the only one is chosen
// by itself when the search time is over, of several the user double-clicks one.

#include "u827BS01Search.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QListWidgetItem;

class Tf827BS01 : public QDialog
{
    Q_OBJECT
public:
    explicit Tf827BS01(QWidget *parent = nullptr);

    // Empty text once the command went out, else the error text.
    [[nodiscard]] QString Execute();
    T827BS01Search &Search() { return fSearch; }

    QLabel *Label1;
    QListWidget *ListBox1;

private:
    void ListBox1DblClick(QListWidgetItem *item);
    void UnitsChanged();
    void CloseOk();

    T827BS01Search fSearch;
};
