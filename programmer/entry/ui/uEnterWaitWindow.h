#pragma once
// The device list's wait shown as the wait window of the worker threads.
#include "uEnterWait.h"

#include <memory>

class QWidget;
class TfProgress2;

class TEnterWaitWindow : public TEnterWait
{
public:
    explicit TEnterWaitWindow(QWidget *AOwner);
    ~TEnterWaitWindow() override;

    void Show(const QString &ACaption, const QString &AText) override;
    void Close() override;
    TfProgress2 &Window() const { return *fWindow; }

private:
    QWidget *fOwner;
    std::unique_ptr<TfProgress2> fWindow;
};
