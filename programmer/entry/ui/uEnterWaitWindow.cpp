#include "uEnterWaitWindow.h"

#include "uProgress2.h"

TEnterWaitWindow::TEnterWaitWindow(QWidget *AOwner) : fOwner(AOwner), fWindow(std::make_unique<TfProgress2>())
{
}

TEnterWaitWindow::~TEnterWaitWindow() = default;

void TEnterWaitWindow::Show(const QString &ACaption, const QString &AText)
{
    fWindow->Execute(fOwner, ACaption, true, AText);
}

void TEnterWaitWindow::Close()
{
    fWindow->close();
}
