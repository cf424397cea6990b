#include "tform1.h"

#include "serial/app_error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace app {

namespace {

QString t(const char* utf8) {
    return QString::fromUtf8(utf8);
}

constexpr int kClientWidth = 592;
constexpr int kClientHeight = 523;

// Panel widths of the status bar, as least widths: the panels grow with their texts and panel 0
// takes what the others leave, so that nothing is cut off with the wider fonts of Linux desktops.
constexpr int kPanelWidths[4] = {300, 85, 55, 50};

const char* const kLinesHint =
    "Gdy brak informacji o ustawieniach DTR i RTS należy doświadczalnie ustalić\r\nwłaściwe ustawienia w "
    "kolejności:\r\nDTR - niezaznaczone; RTS - niezaznaczone;\r\nDTR - niezaznaczone; RTS - "
    "zaznaczone;\r\nDTR - "
    "zaznaczone; RTS - niezaznaczone;\r\nDTR - zaznaczone; RTS - zaznaczone;\r\nW przypadku niewłaściwego "
    "ustawienia "
    "telefon GSM nie zostanie poprawnie wykryty";

} // namespace

QString TForm1::TitleText() {
    return t("KAVLOR - Zelvan programator modułów TRX1/GPRS v3.0");
}

template <class Sender, class Signal>
void TForm1::on(Sender* sender, Signal signal, std::function<void()> handler) {
    QObject::connect(sender, signal, this, [handler = std::move(handler)] { serial::Guarded(handler); });
}

TForm1::TForm1(phone::Timing timing, const std::string& sysClassTty)
    : link_(*this, timing), boxes_(this), prompter_(&boxes_) {
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(TitleText());

    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 4);
    PageControl1 = new QTabWidget;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new TabPolaczenie;
    PageControl1->addTab(TabSheet1, TabPolaczenie::Caption());
    layout->addWidget(PageControl1);
    setCentralWidget(central);

    // Over the lower left of the page control, visible on every tab.
    GroupBox2 = new QGroupBox(t("Dane obiektu"), central);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setToolTip(
        t("Numer programowanego obiektu; sprawdzenie statusu obiektu; wyzwolenie sygnału testu "
          "okresowego;"));
    GroupBox2->setStyleSheet(QStringLiteral("QGroupBox { font-weight: bold; background: #c0c0c0; }"));
    MaskEdit2 = new QLineEdit;
    MaskEdit2->setObjectName(QStringLiteral("MaskEdit2"));
    MaskEdit2->setToolTip(t("Wstaw numer telefonu obiektu"));
    // "+48" and nine required digits, blanks shown as "_".
    MaskEdit2->setInputMask(QStringLiteral("+48999999999;_"));
    MaskEdit2->setText(QStringLiteral("+48000000000"));
    MaskEdit2->setStyleSheet(QStringLiteral("font-weight: normal;"));
    auto* objectLabel = new QLabel(t("Numer tel.\nobiektu:"));
    objectLabel->setBuddy(MaskEdit2);
    objectLabel->setStyleSheet(QStringLiteral("font-weight: normal;"));
    auto* g2 = new QHBoxLayout(GroupBox2);
    g2->addWidget(objectLabel);
    g2->addWidget(MaskEdit2);

    StatusBar1 = new QStatusBar;
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setToolTip(t("Pasek statusu - tu wyświetlane są informacje o bieżącym stanie aplikacji"));
    StatusBar1->setStyleSheet(
        QStringLiteral("QStatusBar { background: lime; } QStatusBar QLabel { border: 1px "
                       "inset gray; padding: 0 2px; }"));
    for (int i = 0; i < 4; ++i) {
        panels_[i] = new QLabel;
        panels_[i]->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i));
        panels_[i]->setAlignment(i == 2 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        panels_[i]->setMinimumWidth(kPanelWidths[i]);
        if (i == 0)
            StatusBar1->addWidget(panels_[i], 1);
        else
            StatusBar1->addPermanentWidget(panels_[i]);
    }
    setStatusBar(StatusBar1);
    setFixedSize(kClientWidth, kClientHeight);

    TabPolaczenie* tab = TabSheet1;
    on(tab->Port, &QComboBox::activated, [this] {
        link_.PortClick();
        link_.PortChange();
    });
    on(tab->Port->lineEdit(), &QLineEdit::textEdited, [this] { link_.PortChange(); });
    on(tab->ComboBox1, &QComboBox::activated, [this] {
        link_.ComboBox1Click();
        link_.ComboBox1Change();
    });
    on(tab->CheckBox2, &QCheckBox::clicked, [this] { link_.CheckBox2Click(); });
    on(tab->ButtonInit, &QPushButton::clicked, [this] { link_.ButtonInitClick(); });
    on(tab->Button35, &QPushButton::clicked, [this] { link_.Button35Click(); });
    on(tab->SMS, &QPushButton::clicked, [this] { SMSClick(); });

    link_.StartSimulator = [this] { return simulator_.DevicePath(); };
    FormCreate(sysClassTty);
}

TForm1::~TForm1() {
    serial::SetAppExceptionHandler(nullptr);
}

void TForm1::FormCreate(const std::string& sysClassTty) {
    link_.SzukajComy(sysClassTty);
    TabSheet1->Port->setCurrentIndex(0);
    serial::SetAppExceptionHandler([this](std::exception_ptr error) { AppException(error); });
    link_.VaComm1.SetBaudrate(static_cast<serial::TVaBaudrate>(TabSheet1->ComboBox1->currentIndex()));
    SetPanel(0, t("Rozłączony...! Ustaw parametry połączenia i połącz!"));
    SetPanel(1, t(phone::texts::kPortClosed));
    TabSheet1->DTR->setToolTip(t(kLinesHint));
    TabSheet1->RTS->setToolTip(t(kLinesHint));
    SetPanel(3, QString());
}

void TForm1::SMSClick() {
    link_.Wysylaj(TabSheet1->TRESC->text().toStdString());
}

void TForm1::AppException(std::exception_ptr error) {
    link_.AppException(error);
}

void TForm1::SetPrompter(Prompter* prompter) {
    prompter_ = prompter ? prompter : &boxes_;
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    placeObjectGroup();
}

void TForm1::placeObjectGroup() {
    const QSize size = GroupBox2->sizeHint().expandedTo(QSize(250, 0));
    const QRect pages = PageControl1->geometry();
    GroupBox2->setGeometry(pages.left() + 8, pages.bottom() - size.height() - 8, size.width(), size.height());
    GroupBox2->raise();
}

// ---- LinkView ----

void TForm1::SetPanel(int index, const QString& text) {
    panels_[index]->setText(text);
    panels_[index]->setToolTip(text);
}

QString TForm1::Panel(int index) const {
    return panels_[index]->text();
}

void TForm1::SetFormEnabled(bool enabled) {
    setEnabled(enabled);
}

void TForm1::SetControlEnabled(phone::Control control, bool enabled) {
    QWidget* widget = nullptr;
    switch (control) {
    case phone::Control::ButtonInit:
        widget = TabSheet1->ButtonInit;
        break;
    case phone::Control::CheckBox2:
        widget = TabSheet1->CheckBox2;
        break;
    case phone::Control::DTR:
        widget = TabSheet1->DTR;
        break;
    case phone::Control::RTS:
        widget = TabSheet1->RTS;
        break;
    case phone::Control::ComboBox1:
        widget = TabSheet1->ComboBox1;
        break;
    case phone::Control::Button35:
        widget = TabSheet1->Button35;
        break;
    case phone::Control::Button31: // "Programuj" and "Odczytaj" of the numbers tab, once it exists
        widget = findChild<QWidget*>(QStringLiteral("Button31"));
        break;
    case phone::Control::Button34:
        widget = findChild<QWidget*>(QStringLiteral("Button34"));
        break;
    }
    if (widget) widget->setEnabled(enabled);
}

phone::ConnectionChoice TForm1::Connection() const {
    phone::ConnectionChoice c;
    c.port = TabSheet1->Port->currentText();
    c.baudIndex = TabSheet1->ComboBox1->currentIndex();
    c.dtr = TabSheet1->DTR->isChecked();
    c.rts = TabSheet1->RTS->isChecked();
    c.autoBaud = TabSheet1->CheckBox2->isChecked();
    return c;
}

void TForm1::SelectBaud(int index) {
    TabSheet1->ComboBox1->setCurrentIndex(index);
}

void TForm1::SetPortItems(const QStringList& items) {
    TabSheet1->Port->clear();
    TabSheet1->Port->addItems(items);
}

QString TForm1::ObjectNumber() const {
    return MaskEdit2->text();
}

bool TForm1::DeliveryReport() const {
    return TabSheet1->Raport->isChecked();
}

void TForm1::ShowMessage(const QString& text) {
    prompter_->Message(text);
}

void TForm1::ShowInformation(const QString& text) {
    prompter_->Information(text);
}

bool TForm1::AskYesNo(const QString& title, const QString& text) {
    return prompter_->Question(title, text);
}

void TForm1::ShowMessageWindow(const QString& sender, const QString& time, const QString& text) {
    prompter_->MessageWindow(sender, time, text);
}

} // namespace app
