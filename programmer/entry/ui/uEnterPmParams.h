#pragma once
// The frame of the extra inputs a class needs for its entry: ID number, passwords, processor choice,
// or a note. Prepare shows the parts of a class; the shown parts keep their order from the top.

#include "uPMDevClass.h"

#include <QFrame>

#include <cstdint>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QWidget;

enum TfrType { frtOUPass, frt738Pass, frtBSProc, frtInfo, frtMRPass };
enum TPassType { ptNone, ptAdmin, ptCrypt };

class TfrEnterPmParams : public QFrame
{
    Q_OBJECT
public:
    explicit TfrEnterPmParams(QWidget *parent = nullptr);

    void Prepare(TPMDevClass ADevType);
    // Raises std::runtime_error "Неподдерживаемый тип параметра" for a part it does not answer for.
    bool IsVisible(TfrType AType) const;
    TPassType GetPass(QString &APass) const;
    int64_t DevID() const;
    int32_t BSProcIndex() const;
    void SetBSProcIndex(int32_t AIndex);

    QWidget *pDevID;
    QLineEdit *leDevID;
    QWidget *pAdminPass;
    QLineEdit *leAdminPass;
    QWidget *p738;
    QLineEdit *lePass738;
    QGroupBox *rg765Proc;
    QLabel *lInfo;

private:
    QButtonGroup *fProc;
};

// The class the user chose with the processor choice applied: "Дополнительные процессоры" makes a
// pmdBS device a pmdBSx2 one.
TPMDevClass ClassWithProcessor(TPMDevClass ASelected, int32_t ABSProcIndex);
