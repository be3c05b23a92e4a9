/*
 * Edits the laboratory server's connection (host, port, database, user, CA file) and its password,
 * and checks that a connection can be made. RestoreSettings reads the saved settings from
 * QSettings and then the password from ServerSecret asynchronously; ButtonSaveClick writes both.
 * Either path ends in Changed with the settings and password now in force. saved_ holds what was
 * last restored or saved, and the asynchronous read compares against it to drop an answer that
 * came too late. A check connects on a thread of its own and reports through the result label and
 * Checked.
 */
#include "labserver/formserver.h"
#include "labserver/serversecret.h"
#include "toolkit/windowlook.h"
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QThread>
#include <QVBoxLayout>
#include <memory>

TFServer::TFServer(QSettings& settings, ServerSecret& secret, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      settings_(settings), secret_(secret) {
    setObjectName(QStringLiteral("TFServer"));
    setWindowTitle(Caption);
    setFont(WindowFont());
    const auto named = [](auto* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    host_ = named(new QLineEdit(this), "EditHost");
    host_->setPlaceholderText(QStringLiteral("lab-server.example"));
    port_ = named(new QSpinBox(this), "SpinPort");
    port_->setRange(1, 65535);
    // PostgreSQL's usual port until fill puts in the saved one.
    port_->setValue(5432);
    database_ = named(new QLineEdit(this), "EditDatabase");
    user_ = named(new QLineEdit(this), "EditUser");
    password_ = named(new QLineEdit(this), "EditPassword");
    password_->setEchoMode(QLineEdit::Password);
    ca_ = named(new QLineEdit(this), "EditCa");
    ca_->setPlaceholderText(QStringLiteral("не задан: без проверки сертификата сервера"));
    auto* chooseCa = named(new QPushButton(QStringLiteral("Выбрать..."), this), "ButtonCa");
    auto* caRow = new QHBoxLayout;
    caRow->addWidget(ca_, 1);
    caRow->addWidget(chooseCa);

    auto* form = new QFormLayout;
    // Named as their captions, for a screen reader (and the tests that drive the window as a user would).
    host_->setAccessibleName(QStringLiteral("Сервер"));
    port_->setAccessibleName(QStringLiteral("Порт"));
    database_->setAccessibleName(QStringLiteral("База данных"));
    user_->setAccessibleName(QStringLiteral("Пользователь"));
    password_->setAccessibleName(QStringLiteral("Пароль"));
    ca_->setAccessibleName(QStringLiteral("Сертификат лаборатории"));
    form->addRow(QStringLiteral("Сервер:"), host_);
    form->addRow(QStringLiteral("Порт:"), port_);
    form->addRow(QStringLiteral("База данных:"), database_);
    form->addRow(QStringLiteral("Пользователь:"), user_);
    form->addRow(QStringLiteral("Пароль:"), password_);
    form->addRow(QStringLiteral("Сертификат лаборатории:"), caRow);

    result_ = named(new QLabel(this), "LabelResult");
    result_->setWordWrap(true);
    result_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Room for three lines of a message before the window grows.
    result_->setMinimumHeight(3 * result_->fontMetrics().height());

    check_ = named(new QPushButton(QStringLiteral("Проверить"), this), "ButtonCheck");
    auto* save = named(new QPushButton(QStringLiteral("Сохранить"), this), "ButtonSave");
    auto* close = named(new QPushButton(QStringLiteral("Закрыть"), this), "ButtonClose");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(check_);
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(result_);
    layout->addLayout(buttons);
    setMinimumWidth(460);
    // saved_ is still default-built here, so the fields show the defaults until RestoreSettings.
    fill(saved_);

    connect(check_, &QPushButton::clicked, this, &TFServer::ButtonCheckClick);
    connect(save, &QPushButton::clicked, this, &TFServer::ButtonSaveClick);
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    connect(chooseCa, &QPushButton::clicked, this, &TFServer::ButtonCaClick);
    // Tab moves through the fields and buttons in this order.
    ChainFocus({host_, port_, database_, user_, password_, ca_, chooseCa, check_, save, close});
}

TFServer::~TFServer() = default;

void TFServer::fill(const ServerSettings& s) {
    host_->setText(s.host);
    port_->setValue(s.port);
    database_->setText(s.database);
    user_->setText(s.user);
    // Shown with the platform's separators; Settings turns them back.
    ca_->setText(QDir::toNativeSeparators(s.caFile));
}

ServerSettings TFServer::Settings() const {
    ServerSettings s;
    s.host = host_->text().trimmed();
    s.port = port_->value();
    // An empty database field keeps the default from ServerSettings rather than saving an empty
    // name.
    s.database = database_->text().trimmed().isEmpty() ? s.database : database_->text().trimmed();
    s.user = user_->text().trimmed();
    s.caFile = QDir::fromNativeSeparators(ca_->text().trimmed());
    return s;
}

QString TFServer::Password() const {
    return password_->text();
}

QString TFServer::CheckResult() const {
    return checkResult_;
}

void TFServer::RestoreSettings() {
    saved_ = ServerSettings::restore(settings_);
    fill(saved_);
    // Without a configured server no password is looked up, and Changed carries an empty one.
    if (!saved_.Configured()) {
        emit Changed(saved_, {});
        return;
    }
    const ServerSettings asked = saved_;
    // A copy of the settings asked for is captured so the answer can be matched against saved_
    // when it arrives.
    secret_.Read(asked.Name(), [this, asked](const QString& password, const QString& problem) {
        if (!(asked == saved_)) // saved anew meanwhile: that is what holds
            return;
        // A password typed while the read was pending wins over the kept one.
        if (password_->text().isEmpty())
            password_->setText(password);
        // A failed read shows the window and asks for the password, while Changed still goes out
        // with what the field holds.
        if (!problem.isEmpty())
            AskPassword();
        emit Changed(saved_, password_->text());
    });
}

void TFServer::AskPassword() {
    showResult(TextAskPassword, false);
    show();
    raise();
    password_->setFocus();
}

void TFServer::ButtonSaveClick() {
    const ServerSettings now = Settings();
    const QString password = Password();
    // A password kept under the old name would be nobody's: it goes with the name it was for.
    if (saved_.Configured() && saved_.Name() != now.Name())
        secret_.Forget(saved_.Name());
    if (now.Configured()) {
        // An emptied password field removes any password kept under the new name.
        if (password.isEmpty())
            secret_.Forget(now.Name());
        else
            secret_.Write(now.Name(), password);
    }
    // The settings are written after the secret so that saved_ and the stored settings change
    // together.
    now.save(settings_);
    saved_ = now;
    // The fields are refilled so that they show the trimmed values that were saved.
    fill(now);
    emit Changed(now, password);
}

void TFServer::ButtonCaClick() {
    const QString chosen =
        QFileDialog::getOpenFileName(this, QStringLiteral("Сертификат лаборатории"), ca_->text(),
                                     QStringLiteral("Сертификаты (*.crt *.pem *.cer);;Все файлы (*)"));
    // A cancelled dialog returns an empty name and leaves the field as it was.
    if (!chosen.isEmpty())
        ca_->setText(QDir::toNativeSeparators(chosen));
}

void TFServer::showResult(const QString& text, bool good) {
    result_->setText(text);
    result_->setStyleSheet(good ? QStringLiteral("color: #006000") : QStringLiteral("color: #C00000"));
}

void TFServer::ButtonCheckClick() {
    // Only one check at a time; the button stays disabled until the thread finishes.
    if (checking_)
        return;
    checking_ = true;
    check_->setEnabled(false);
    showResult(TextChecking, true);
    // libpq waits on the network for up to CheckSeconds: on a thread of its own, never the window's. The
    // thread outlives the window if need be; what it found reaches the window only while the window is.
    const auto said = std::make_shared<std::pair<QString, bool>>();
    // The settings and password are copied into the thread's lambda, so the thread touches no
    // widget; the result goes through the shared pair.
    QThread* thread = QThread::create([said, s = Settings(), password = Password()] {
        const ServerConnection c = ConnectServer(s, password, CheckSeconds);
        *said = c.ok() ? std::pair{c.db.Encrypted() ? TextTls : TextPlain, true} : std::pair{c.why, false};
    });
    // The thread deletes itself once finished, whether or not the window is still there.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    connect(thread, &QThread::finished, this, [this, said] {
        checking_ = false;
        check_->setEnabled(true);
        checkResult_ = said->first.simplified(); // libpq's words come over lines, indented
        showResult(checkResult_, said->second);
        emit Checked(checkResult_);
    });
    thread->start();
}
