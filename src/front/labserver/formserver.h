#pragma once
#include "server/serverlink.h"
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QSettings;
class QSpinBox;
class ServerSecret;

// Window "Сервер лаборатории": where the laboratory's shared register is (host, port, database, user, the
// laboratory's CA certificate) and the password. "Проверить" connects off the window's thread and says how
// it went; "Сохранить" keeps the place in the program's settings and the password in the system's secret
// store (never in the settings), and announces both. Created hidden at start-up; closing only hides it.
class TFServer : public QWidget {
    Q_OBJECT
public:
    TFServer(QSettings& settings, ServerSecret& secret, QWidget* parent = nullptr);
    ~TFServer() override;

    inline static const QString Caption = QStringLiteral("Сервер лаборатории");
    inline static const QString TextTls = QStringLiteral("Соединение установлено (TLS)");
    inline static const QString TextPlain = QStringLiteral("Соединение установлено без шифрования");
    inline static const QString TextChecking = QStringLiteral("Проверка соединения...");
    inline static const QString TextAskPassword =
        QStringLiteral("Введите пароль к серверу лаборатории: он не сохранён в хранилище паролей системы");
    // How long "Проверить" waits for the server at most.
    static constexpr int CheckSeconds = 5;

    // The place kept in the settings goes into the fields; the password is read from the secret store, and
    // Changed follows once it is known (at once when no server is set).
    void RestoreSettings();
    ServerSettings Settings() const; // as the fields hold it now
    QString Password() const;
    // What the last check said; empty before one ended.
    QString CheckResult() const;
    bool Checking() const { return checking_; }
    // The password field is shown with a request for it (the store gave none).
    void AskPassword();

public slots:
    void ButtonCheckClick();
    void ButtonSaveClick();
    void ButtonCaClick();

signals:
    // The server or its password as kept now: restored at start, or saved by the user.
    void Changed(const ServerSettings& settings, const QString& password);
    // A check ended with this text.
    void Checked(const QString& text);

private:
    void fill(const ServerSettings& s);
    void showResult(const QString& text, bool good);

    QSettings& settings_;
    ServerSecret& secret_;
    ServerSettings saved_; // as kept in the settings: the secret's name goes with it
    QLineEdit* host_ = nullptr;
    QSpinBox* port_ = nullptr;
    QLineEdit* database_ = nullptr;
    QLineEdit* user_ = nullptr;
    QLineEdit* password_ = nullptr;
    QLineEdit* ca_ = nullptr;
    QLabel* result_ = nullptr;
    QPushButton* check_ = nullptr;
    bool checking_ = false;
    QString checkResult_;
};

Q_DECLARE_METATYPE(ServerSettings)
