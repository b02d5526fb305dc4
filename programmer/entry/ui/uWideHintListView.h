#pragma once
// The main window's list view with wide hints: with an info-tip handler, the hint over an item is the
// handler's text for the item's caption, as wide as the list, shown to the right of the item.

#include <QListWidget>
#include <QWidget>

#include <functional>

class QTimer;

class TMyHintWindow : public QWidget
{
public:
    explicit TMyHintWindow(QWidget *parent = nullptr);
    // Sizes the window for the text, word-wrapped within AMaxWidth.
    void ActivateHint(const QPoint &AGlobalPos, const QString &AText, int AMaxWidth);
    const QString &Text() const { return fText; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QString fText;
};

class TListView : public QListWidget
{
public:
    using TInfoTipEvent = std::function<QString(QListWidgetItem *Item, const QString &Caption)>;

    explicit TListView(QWidget *parent = nullptr);
    void SetOnInfoTip(TInfoTipEvent e) { FOnInfoTip = std::move(e); }
    TMyHintWindow *HintWindow() const { return fHint; }

    static constexpr int kHintHideMs = 10000;
    static constexpr int kHintOffsetX = 200;
    // The platform's cursor size, by which the hint keeps clear of the pointer.
    static constexpr int kCursorSize = 32;

protected:
    bool viewportEvent(QEvent *e) override;

private:
    TInfoTipEvent FOnInfoTip;
    TMyHintWindow *fHint = nullptr;
    QTimer *fHide = nullptr;
    QRect fHintArea; // the item's bounds, in screen coordinates
};
