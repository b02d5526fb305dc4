// The main window's controls and menus, laid out once; the wizard's behaviour is in uMain.cpp and
// uMainWizard.cpp.
#include "uMain.h"

#include "uEnterPmParams.h"
#include "uPictures.h"
#include "ufrDevSelect.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

template <class T> T *Named(T *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QLabel *Note(QWidget *parent, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("color: grey;"));
    return l;
}

QToolButton *ToolButton(QWidget *parent, const char *name, const QString &hint, TGlyph glyph)
{
    auto *b = Named(new QToolButton(parent), name);
    b->setIcon(Glyph(glyph));
    b->setToolTip(hint);
    b->setAccessibleName(hint);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

// An edit under the caption of its group: a screen reader names it by that caption.
QLineEdit *Edit(QWidget *parent, const char *name, const QString &caption)
{
    auto *e = Named(new QLineEdit(parent), name);
    e->setAccessibleName(caption.trimmed());
    return e;
}

QGroupBox *Group(QWidget *parent, const char *name, const QString &caption)
{
    return Named(new QGroupBox(caption, parent), name);
}

// Where the password panel stands on a programming page (the panel moves to the page shown).
QWidget *PassHost(QWidget *parent, const char *name)
{
    auto *w = Named(new QWidget(parent), name);
    (new QVBoxLayout(w))->setContentsMargins(0, 0, 0, 0);
    return w;
}

QLabel *Buddy(QWidget *parent, const QString &text, QWidget *buddy)
{
    auto *l = new QLabel(text, parent);
    l->setBuddy(buddy);
    return l;
}

const char *const kProgNote = "Устройство находится в режиме программирования. Для выхода из режима программирования "
                              "нажмите кнопку \"Назад\" или \"В начало\"";

} // namespace

void TfMain::BuildMenu()
{
    QMenuBar *bar = menuBar();
    miFile = Named(bar->addMenu(QStringLiteral("&Файл")), "miFile");
    miOpenFile = Named(miFile->addAction(QStringLiteral("Открыть...")), "miOpenFile");
    miOpenFile->setShortcut(QKeySequence::Open);
    miSpace = Named(miFile->addSeparator(), "miSpace");
    miRecentEnd = miFile->addSeparator();
    miExit = Named(miFile->addAction(QStringLiteral("Выход")), "miExit");

    N3 = Named(bar->addMenu(QStringLiteral("&Сервис")), "N3");
    miCompareFiles = Named(N3->addAction(QStringLiteral("Бинарное сравнение файлов")), "miCompareFiles");
    miAssoc = Named(N3->addAction(QStringLiteral("Ассоциировать с *.cif")), "miAssoc");
    miAssoc->setToolTip(QStringLiteral("Требуются права администратора"));
    miAssoc2 = Named(N3->addAction(QStringLiteral("Ассоциировать с *.jtag, *.jlink, ...")), "miAssoc2");
    QAction *sep = N3->addSeparator();
    sep->setVisible(false);
    miCalcPass = Named(N3->addAction(QStringLiteral("Вычисление аварийного пароля")), "miCalcPass");
    miCalcPass->setVisible(false);
    miCommands = Named(N3->addMenu(QStringLiteral("Команды")), "miCommands");
    miCommands->addAction(QStringLiteral("Переход в режим программирования"));
    miCommands->addAction(QStringLiteral("Выход из режима программирования"));
    miCommands->addAction(QStringLiteral("Переход в режим преобразования интерфейсов"));
    miCommands->menuAction()->setVisible(false);
    miTestWrite = Named(N3->addAction(QStringLiteral("Тест записи прошивки...")), "miTestWrite");
    miTestWrite->setVisible(false);
    N3->addSeparator();
    miOpenLogsDir = Named(N3->addAction(QStringLiteral("Открыть папку с логами")), "miOpenLogsDir");
    miCheckIdent = Named(N3->addAction(QStringLiteral("Проверить ")), "miCheckIdent");
    miCheckIdent->setVisible(false);

    N13 = Named(bar->addMenu(QStringLiteral("&Настройки")), "N13");
    miComSett = Named(N13->addAction(QStringLiteral("Параметры COM-порта")), "miComSett");
    miEcho = Named(N13->addAction(QStringLiteral("Эхоподавление")), "miEcho");
    miEcho->setCheckable(true);
    miMultiProg = Named(N13->addAction(QStringLiteral("Одновременная запись нескольких устройств")), "miMultiProg");
    miMultiProg->setCheckable(true);
    miMultiProg->setVisible(false);
    miUseLog = Named(N13->addAction(QStringLiteral("Логирование")), "miUseLog");
    miUseLog->setCheckable(true);

    N2 = Named(bar->addMenu(QStringLiteral("&Справка")), "N2");
    miHelp = Named(N2->addAction(QStringLiteral("Помощь")), "miHelp");
    miHelp->setShortcut(QKeySequence::HelpContents);
    miAbout = Named(N2->addAction(QStringLiteral("О программе")), "miAbout");
}

QWidget *TfMain::BuildPanel2()
{
    Panel2 = Named(new QWidget(this), "Panel2");
    auto *l = new QHBoxLayout(Panel2);
    pPass = Named(new QWidget(Panel2), "pPass");
    auto *pl = new QHBoxLayout(pPass);
    pl->setContentsMargins(0, 0, 0, 0);
    chPass = Named(new QCheckBox(QStringLiteral("Пароль"), pPass), "chPass");
    ePass = Named(new QLineEdit(pPass), "ePass");
    ePass->setEchoMode(QLineEdit::Password);
    ePass->setAccessibleName(QStringLiteral("Пароль"));
    ePass->setMaximumWidth(160);
    chAvarPass = Named(new QCheckBox(QStringLiteral("Аварийный"), pPass), "chAvarPass");
    pl->addWidget(chPass);
    pl->addWidget(ePass);
    pl->addWidget(chAvarPass);
    pPass->hide();
    lSpeed = Named(new QLabel(Panel2), "lSpeed");
    lSpeed->setStyleSheet(QStringLiteral("color: grey;"));
    lSpeed->hide();
    bbHome = Named(new QPushButton(Glyph(TGlyph::Home), QStringLiteral("В начало"), Panel2), "bbHome");
    bbHome->setToolTip(QStringLiteral("Возврат на шаг 1"));
    bbBack = Named(new QPushButton(Glyph(TGlyph::Back), QStringLiteral("Назад"), Panel2), "bbBack");
    bbBack->setToolTip(QStringLiteral("Возврат на шаг назад"));
    bbNext = Named(new QPushButton(QStringLiteral("Далее"), Panel2), "bbNext");
    bbNext->setLayoutDirection(Qt::RightToLeft); // the arrow stands right of "Далее"
    l->addWidget(lSpeed);
    l->addStretch(1);
    l->addWidget(bbHome);
    l->addWidget(bbBack);
    l->addWidget(bbNext);
    return Panel2;
}

void TfMain::BuildPages()
{
    PageControl1 = Named(new QStackedWidget(this), "PageControl1");
    const auto page = [this](const char *name, const QString &hint) {
        auto *w = Named(new QWidget(PageControl1), name);
        fHints.insert(w, hint);
        w->setAccessibleName(hint);
        PageControl1->addWidget(w);
        return w;
    };

    // Step 1: the device class.
    tsSelectDevice = page("tsSelectDevice", QStringLiteral("Выбор класса устройства"));
    (new QVBoxLayout(tsSelectDevice))->setContentsMargins(0, 0, 0, 0);

    // Step 2: the port and the file.
    tsComPort = page("tsComPort", QStringLiteral("Выбор COM-порта и CIF-файла"));
    {
        auto *v = new QVBoxLayout(tsComPort);
        gbComPort = Group(tsComPort, "gbComPort", QStringLiteral(" COM-порт "));
        auto *h = new QHBoxLayout(gbComPort);
        cbPort = Named(new QComboBox(gbComPort), "cbPort");
        cbPort->setAccessibleName(QStringLiteral("COM-порт"));
        cbPort->setMinimumWidth(180);
        bbOpenPort = Named(new QPushButton(QStringLiteral("Открыть"), gbComPort), "bbOpenPort");
        lPortStatus = Named(new QLabel(QStringLiteral("!"), gbComPort), "lPortStatus");
        lPortStatus->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
        lPortStatus->setAccessibleName(QStringLiteral("Порт закрыт"));
        chOverMode = Named(new QCheckBox(QStringLiteral("Через \"Зирел-738\""), gbComPort), "chOverMode");
        chOverMode->setEnabled(false);
        h->addWidget(cbPort);
        h->addWidget(bbOpenPort);
        h->addWidget(lPortStatus);
        h->addSpacing(16);
        h->addWidget(chOverMode);
        h->addStretch(1);
        gbCifFile = Group(tsComPort, "gbCifFile", QStringLiteral(" Файл прошивки "));
        auto *fh = new QHBoxLayout(gbCifFile);
        eCifFN = Edit(gbCifFile, "eCifFN", QStringLiteral("Файл прошивки"));
        sbCifFN = ToolButton(gbCifFile, "sbCifFN", QStringLiteral("Выбрать файл прошивки"), TGlyph::Folder);
        fh->addWidget(eCifFN, 1);
        fh->addWidget(sbCifFN);
        frPmP = new TfrEnterPmParams(tsComPort);
        lComPortNote = Note(tsComPort, QStringLiteral("По нажатию кнопки \"Далее\" устройство  будет переведено в режим "
                                                      "программирования. Для выхода из режима программирования "
                                                      "необходимо вернуться на этот или предыдущий шаг."));
        v->addWidget(gbComPort);
        v->addWidget(gbCifFile);
        v->addWidget(frPmP, 1);
        v->addWidget(lComPortNote);
    }

    // Step 3, one device.
    tsCifProg = page("tsCifProg", QStringLiteral("Программирование устройства"));
    {
        auto *v = new QVBoxLayout(tsCifProg);
        auto *buttons = new QHBoxLayout;
        bbGetID = Named(new QPushButton(QStringLiteral("Запрос ID-номера"), tsCifProg), "bbGetID");
        bbGetVer = Named(new QPushButton(QStringLiteral("Запрос версий"), tsCifProg), "bbGetVer");
        bbRead = Named(new QPushButton(QStringLiteral("Чтение"), tsCifProg), "bbRead");
        bbWrite = Named(new QPushButton(QStringLiteral("Запись"), tsCifProg), "bbWrite");
        bbWrite->hide();
        for (QPushButton *b : {bbGetID, bbGetVer, bbRead, bbWrite})
            buttons->addWidget(b);
        buttons->addStretch(1);
        gbID = Group(tsCifProg, "gbID", QStringLiteral(" ID-номер "));
        auto *ih = new QVBoxLayout(gbID);
        eID = Edit(gbID, "eID", QStringLiteral("ID-номер"));
        pVer = Named(new QWidget(gbID), "pVer");
        auto *vh = new QHBoxLayout(pVer);
        vh->setContentsMargins(0, 0, 0, 0);
        lVerInfo = Named(new QLabel(pVer), "lVerInfo");
        lVerInfo->setWordWrap(true);
        lVerInfo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        lVerInfo->setAccessibleName(QStringLiteral("Версии загрузчика и программы"));
        lVerInfo->setFocusPolicy(Qt::StrongFocus);
        pbStamp = Named(new QLabel(pVer), "pbStamp");
        pbStamp->setFixedSize(64, 64);
        pbStamp->setAccessibleName(QStringLiteral("Проверка подлинности"));
        vh->addWidget(lVerInfo, 1);
        vh->addWidget(pbStamp, 0, Qt::AlignTop);
        ih->addWidget(eID);
        ih->addWidget(pVer, 1);
        gbScheme = Group(tsCifProg, "gbScheme", QStringLiteral(" Инструкция "));
        auto *sh = new QHBoxLayout(gbScheme);
        imgScheme = ToolButton(gbScheme, "imgScheme", QStringLiteral("Инструкция"), TGlyph::Versions);
        imgScheme->setIconSize(QSize(48, 48));
        sh->addWidget(imgScheme);
        gbScheme->hide();
        gbCifWrite = Group(tsCifProg, "gbCifWrite", QStringLiteral(" Файл прошивки "));
        new QHBoxLayout(gbCifWrite);
        lCifFN = Named(new QLabel(gbCifWrite), "lCifFN");
        lCifFN->setAccessibleName(QStringLiteral("Файл прошивки"));
        lCifFN->setFocusPolicy(Qt::StrongFocus);
        gbCifWrite->layout()->addWidget(lCifFN);
        pCifPass = PassHost(tsCifProg, "pCifPass");
        v->addLayout(buttons);
        v->addWidget(gbID, 1);
        v->addWidget(gbScheme);
        v->addWidget(gbCifWrite);
        v->addWidget(pCifPass);
        v->addWidget(Note(tsCifProg, QString::fromUtf8(kProgNote)));
    }

    // Step 3, several devices on one line.
    tsCifMultiProg = page("tsCifMultiProg", QStringLiteral("Программирование нескольких устройств"));
    {
        auto *v = new QVBoxLayout(tsCifMultiProg);
        gbCifMultiWrite = Group(tsCifMultiProg, "gbCifMultiWrite", QStringLiteral(" Файл прошивки "));
        new QHBoxLayout(gbCifMultiWrite);
        lvMultiWrite = Named(new QTreeWidget(tsCifMultiProg), "lvMultiWrite");
        lvMultiWrite->setHeaderLabels({QStringLiteral("№"), QStringLiteral("ID-номер"),
                                       QStringLiteral("Версии загрузчика и программы")});
        lvMultiWrite->setRootIsDecorated(false);
        lvMultiWrite->setAccessibleName(QStringLiteral("Список устройств"));
        lvMultiWrite->header()->setStretchLastSection(true);
        auto *bottom = new QHBoxLayout;
        sbAddID = ToolButton(tsCifMultiProg, "sbAddID", QStringLiteral("Добавить устройство"), TGlyph::Add);
        sbEditID = ToolButton(tsCifMultiProg, "sbEditID", QStringLiteral("Изменить ID-номер"), TGlyph::Edit);
        sbDelID = ToolButton(tsCifMultiProg, "sbDelID", QStringLiteral("Удалить устройство"), TGlyph::Delete);
        PngSpeedButton1 = ToolButton(tsCifMultiProg, "PngSpeedButton1",
                                     QStringLiteral("Запрос версий загрузчика и программы"), TGlyph::Versions);
        bbMultiWrite = Named(new QPushButton(QStringLiteral("Загрузка программы"), tsCifMultiProg), "bbMultiWrite");
        bbMultiWrite->hide();
        pMultiPass = PassHost(tsCifMultiProg, "pMultiPass");
        for (QWidget *w : std::initializer_list<QWidget *>{sbAddID, sbEditID, sbDelID, PngSpeedButton1, bbMultiWrite})
            bottom->addWidget(w);
        bottom->addStretch(1);
        bottom->addWidget(pMultiPass);
        v->addWidget(gbCifMultiWrite);
        v->addWidget(lvMultiWrite, 1);
        v->addLayout(bottom);
    }

    // Step 3, a two-processor device.
    tsCif63723 = page("tsCif63723", QStringLiteral("Программирование устройства"));
    {
        auto *v = new QVBoxLayout(tsCif63723);
        auto *procs = new QHBoxLayout;
        auto *g1 = Group(tsCif63723, "gbProc1", QStringLiteral(" Процессор 1 "));
        auto *l1 = new QVBoxLayout(g1);
        eID63723 = Edit(g1, "eID63723", QStringLiteral("Процессор 1"));
        lVerInfo63723 = Named(new QLabel(g1), "lVerInfo63723");
        lVerInfo63723->setWordWrap(true);
        lVerInfo63723->setAccessibleName(QStringLiteral("Версии процессора 1"));
        l1->addWidget(eID63723);
        l1->addWidget(lVerInfo63723, 1);
        auto *g2 = Group(tsCif63723, "gbProc2", QStringLiteral(" Процессор 2 "));
        auto *l2 = new QVBoxLayout(g2);
        eID2 = Edit(g2, "eID2", QStringLiteral("Процессор 2"));
        eID2->setReadOnly(true);
        lVerInfo63723_2 = Named(new QLabel(g2), "lVerInfo63723_2");
        lVerInfo63723_2->setWordWrap(true);
        lVerInfo63723_2->setAccessibleName(QStringLiteral("Версии процессора 2"));
        l2->addWidget(eID2);
        l2->addWidget(lVerInfo63723_2, 1);
        procs->addWidget(g1);
        procs->addWidget(g2);
        auto *buttons = new QHBoxLayout;
        bbGetID63723 = Named(new QPushButton(QStringLiteral("Запрос ID-номера"), tsCif63723), "bbGetID63723");
        bbGerVer63723 = Named(new QPushButton(QStringLiteral("Запрос версий"), tsCif63723), "bbGerVer63723");
        bbRead63723 = Named(new QPushButton(QStringLiteral("Чтение"), tsCif63723), "bbRead63723");
        bbWrite63723 = Named(new QPushButton(QStringLiteral("Запись"), tsCif63723), "bbWrite63723");
        bbWrite63723->hide();
        for (QPushButton *b : {bbGetID63723, bbGerVer63723, bbRead63723, bbWrite63723})
            buttons->addWidget(b);
        buttons->addStretch(1);
        gb63723 = Group(tsCif63723, "gb63723", QStringLiteral(" Файл прошивки "));
        new QHBoxLayout(gb63723);
        p63723Pass = PassHost(tsCif63723, "p63723Pass");
        v->addLayout(buttons);
        v->addLayout(procs, 1);
        v->addWidget(gb63723);
        v->addWidget(p63723Pass);
        v->addWidget(Note(tsCif63723, QString::fromUtf8(kProgNote)));
    }

    // The method and source of programming.
    tsSelectRecType = page("tsSelectRecType", QStringLiteral("Выбор метода программирования"));
    {
        auto *v = new QVBoxLayout(tsSelectRecType);
        rgProgType = Group(tsSelectRecType, "rgProgType", QStringLiteral(" Метод программирования "));
        fProgType = new QButtonGroup(this);
        auto *tg = new QGridLayout(rgProgType);
        const QStringList types{QStringLiteral("Интерфейсный (COM-порт)"), QStringLiteral("Внутрисхемный (AVR ISP mkII)"),
                                QStringLiteral("Внутрисхемный (JTAG ICE mkII)"), QStringLiteral("Внутрисхемный (PonyProg)"),
                                QStringLiteral("Внутрисхемный (JLink)"), QStringLiteral("ZIF-колодка (AVR ISP mkII)"),
                                QStringLiteral("Выдача прошивки"), QStringLiteral("Внутрисхемный (ТВП)")};
        for (int i = 0; i < types.size(); ++i) {
            auto *b = new QRadioButton(types.at(i), rgProgType);
            fProgType->addButton(b, i);
            tg->addWidget(b, i % 4, i / 4);
        }
        fProgType->button(0)->setChecked(true);
        rgProgSource = Group(tsSelectRecType, "rgProgSource", QStringLiteral(" Источник "));
        fProgSource = new QButtonGroup(this);
        auto *sg = new QVBoxLayout(rgProgSource);
        const QStringList sources{QStringLiteral("Файл с диска"), QStringLiteral("Файл с сервера (Рабочие, Архив, Отладка)"),
                                  QStringLiteral("Файл из 1C")};
        for (int i = 0; i < sources.size(); ++i) {
            auto *b = new QRadioButton(sources.at(i), rgProgSource);
            fProgSource->addButton(b, i);
            sg->addWidget(b);
        }
        fProgSource->button(0)->setChecked(true);
        bbResetSearch = Named(new QPushButton(QStringLiteral("Сброс"), tsSelectRecType), "bbResetSearch");
        bbResetSearch->hide();
        v->addWidget(rgProgType);
        v->addWidget(rgProgSource);
        v->addWidget(bbResetSearch, 0, Qt::AlignLeft);
        v->addStretch(1);
        v->addWidget(Note(tsSelectRecType, QStringLiteral("Внутрисхемные методы программирования доступны только для "
                                                          "файлов с сервера и из Search")));
    }

    // In-circuit programming by a script.
    tsAVR = page("tsAVR", QStringLiteral("Программирование"));
    {
        auto *v = new QVBoxLayout(tsAVR);
        auto *gs = Group(tsAVR, "gbScript", QStringLiteral(" Файл скрипта "));
        auto *sh = new QHBoxLayout(gs);
        lScriptFN = Named(new QLabel(gs), "lScriptFN");
        lScriptFN->setAccessibleName(QStringLiteral("Файл скрипта"));
        sbSelScript = ToolButton(gs, "sbSelScript", QStringLiteral("Выбрать файл скрипта"), TGlyph::Folder);
        sh->addWidget(lScriptFN, 1);
        sh->addWidget(sbSelScript);
        auto *gi = Group(tsAVR, "gbDevID", QStringLiteral(" ID-номер "));
        (new QHBoxLayout(gi))->addWidget(eDevID = Edit(gi, "eDevID", QStringLiteral("ID-номер")));
        auto *gd = Group(tsAVR, "gbChange", QStringLiteral(" Дата изменения "));
        auto *dh = new QHBoxLayout(gd);
        eComment = Edit(gd, "eComment", QStringLiteral("Дата изменения"));
        eComment->setEnabled(false);
        eBoardDsmk = Edit(gd, "eBoardDsmk", QStringLiteral("ДСМК платы"));
        eBoardVer = Edit(gd, "eBoardVer", QStringLiteral("Версия платы"));
        dh->addWidget(eComment, 1);
        dh->addWidget(eBoardDsmk);
        dh->addWidget(eBoardVer);
        pPonyPort = Named(new QWidget(tsAVR), "pPonyPort");
        auto *ph = new QHBoxLayout(pPonyPort);
        cbPonyPort = Named(new QComboBox(pPonyPort), "cbPonyPort");
        cbPonyPort->setAccessibleName(QStringLiteral("COM-порт"));
        ph->addWidget(Buddy(pPonyPort, QStringLiteral("COM-порт"), cbPonyPort));
        ph->addWidget(cbPonyPort);
        ph->addStretch(1);
        pPonyPort->hide();
        bWriteAVR = Named(new QPushButton(QStringLiteral("Запись"), tsAVR), "bWriteAVR");
        bWriteAVR->hide();
        auto *gl = Group(tsAVR, "gbLog", QStringLiteral(" Лог "));
        mAVRLog = Named(new QPlainTextEdit(gl), "mAVRLog");
        mAVRLog->setReadOnly(true);
        mAVRLog->setAccessibleName(QStringLiteral("Лог"));
        (new QVBoxLayout(gl))->addWidget(mAVRLog);
        v->addWidget(gs);
        v->addWidget(gi);
        v->addWidget(gd);
        v->addWidget(pPonyPort);
        v->addWidget(bWriteAVR, 0, Qt::AlignLeft);
        v->addWidget(gl, 1);
    }

    // Hand-out of one firmware file, and of an archive's contents.
    const auto dirGroup = [](QWidget *parent, QLineEdit *&edit, QToolButton *&button, const char *editName,
                             const char *buttonName) {
        auto *g = Group(parent, "gbDirOut", QStringLiteral(" Путь для сохранения "));
        auto *h = new QHBoxLayout(g);
        edit = Edit(g, editName, QStringLiteral("Путь для сохранения"));
        edit->setText(QStringLiteral("C:\\"));
        button = ToolButton(g, buttonName, QStringLiteral("Выберите путь для сохранения прошивки"), TGlyph::Folder);
        h->addWidget(edit, 1);
        h->addWidget(button);
        return g;
    };
    tsCifOut = page("tsCifOut", QStringLiteral("Выдача прошивки"));
    {
        auto *v = new QVBoxLayout(tsCifOut);
        auto *gf = Group(tsCifOut, "gbCifOut", QStringLiteral(" Файл прошивки "));
        auto *fh = new QHBoxLayout(gf);
        eCifFNOut = Edit(gf, "eCifFNOut", QStringLiteral("Файл прошивки"));
        eCifFNOut->setReadOnly(true);
        sbCifFNOut = ToolButton(gf, "sbCifFNOut", QStringLiteral("Выбрать файл прошивки"), TGlyph::Folder);
        fh->addWidget(eCifFNOut, 1);
        fh->addWidget(sbCifFNOut);
        QWidget *gd = dirGroup(tsCifOut, eDirOut, sbDirOut, "eDirOut", "sbDirOut");
        eDirOut->setReadOnly(true);
        auto *gc = Group(tsCifOut, "gbCommentOut", QStringLiteral(" Комментарий "));
        (new QHBoxLayout(gc))->addWidget(eCommentOut = Edit(gc, "eCommentOut", QStringLiteral("Комментарий")));
        v->addWidget(gf);
        v->addWidget(gd);
        v->addWidget(gc);
        v->addStretch(1);
    }
    tsFullOut = page("tsFullOut", QStringLiteral("Выдача содержимого архива"));
    {
        auto *v = new QVBoxLayout(tsFullOut);
        chArcList = Named(new QListWidget(tsFullOut), "chArcList");
        chArcList->setAccessibleName(QStringLiteral("Содержимое архива"));
        QWidget *gd = dirGroup(tsFullOut, eDirOut2, sbDirOut2, "eDirOut2", "sbDirOut2");
        auto *gc = Group(tsFullOut, "gbCommentOut2", QStringLiteral(" Комментарий "));
        (new QHBoxLayout(gc))->addWidget(eCommentOut2 = Edit(gc, "eCommentOut2", QStringLiteral("Комментарий")));
        v->addWidget(chArcList, 1);
        v->addWidget(gd);
        v->addWidget(gc);
    }

    // The window: picture on the left, header and pages on the right, buttons below.
    auto *central = new QWidget(this);
    auto *grid = new QGridLayout(central);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    auto *left = new QWidget(central);
    left->setFixedWidth(150);
    auto *ll = new QVBoxLayout(left);
    ll->setContentsMargins(0, 0, 0, 0);
    Image1 = Named(new QLabel(left), "Image1");
    Image1->setPixmap(SidePicture(QSize(150, 420)));
    Image1->setAlignment(Qt::AlignTop);
    Image1->setMinimumSize(1, 1);
    lVer = Named(new QLabel(left), "lVer");
    lVer->setAlignment(Qt::AlignCenter);
    lControlOp = Named(new QLabel(QStringLiteral("С контролем операций"), left), "lControlOp");
    lControlOp->setStyleSheet(QStringLiteral("color: grey;"));
    lControlOp->hide();
    ll->addWidget(Image1, 1);
    ll->addWidget(lControlOp);
    ll->addWidget(lVer);
    left->setAutoFillBackground(true);
    QPalette pal = left->palette();
    pal.setColor(QPalette::Window, QColor(0xee, 0xf4, 0xf8));
    left->setPalette(pal);
    pHeader = Named(new QLabel(central), "pHeader");
    pHeader->setStyleSheet(QStringLiteral("background: #808080; color: white; font-weight: bold; padding: 6px;"));
    pHeader->setMinimumHeight(32);
    grid->addWidget(left, 0, 0, 3, 1);
    grid->addWidget(pHeader, 0, 1);
    auto *pages = new QWidget(central);
    auto *pl = new QVBoxLayout(pages);
    pl->addWidget(PageControl1);
    grid->addWidget(pages, 1, 1);
    grid->addWidget(BuildPanel2(), 2, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);
    setCentralWidget(central);

    StatusBar1 = Named(new QStatusBar(this), "StatusBar1");
    StatusPanel = Named(new QLabel(StatusBar1), "StatusPanel");
    StatusPanel->setAccessibleName(QStringLiteral("Состояние"));
    StatusPanel->setContentsMargins(5, 0, 0, 0);
    StatusBar1->addWidget(StatusPanel, 1);
    StatusBar1->setSizeGripEnabled(false);
    setStatusBar(StatusBar1);
    StatusTimer = Named(new QTimer(this), "StatusTimer");
    StatusTimer->setInterval(5000);
    StatusTimer->setSingleShot(false);
}
