#pragma once
#include "server/labnumbers.h"
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QThread;
class RegisterFilter;
class RegisterModel;
class TFJournal;

// Window "Реестр лаборатории": every protocol of the laboratory as its server's register has them,
// narrowed by year, customer, workplace and engineer here, without asking the server again. "Печать"
// writes the chosen protocol again word for word from the document the register keeps; "Открыть замер"
// copies its session from the server into a file of its own and shows it read only in a journal window.
// Whatever goes to the server goes on a thread of its own: the window never waits for the network.
class TFLabRegister : public QWidget {
    Q_OBJECT
public:
    inline static const QString Caption = QStringLiteral("Реестр лаборатории");
    inline static const QString TextLoading = QStringLiteral("Загрузка реестра...");

    // access: the server and its password as the program has them at the moment asked.
    explicit TFLabRegister(std::function<ServerAccess()> access, QWidget* parent = nullptr);
    ~TFLabRegister() override;

    // Where printed protocols and fetched sessions go (tests); the protocols folder and the system's
    // cache when not set.
    void SetFolders(const QString& protocols, const QString& sessions);
    // What opens a written protocol (tests); the desktop's application when not set.
    void SetOpener(std::function<bool(const QString&)> opener) { opener_ = std::move(opener); }

    RegisterModel& Model() const { return *model_; }
    RegisterFilter& Filter() const { return *filter_; }
    QString State() const;
    // A load, a print or a fetch is under way.
    bool Busy() const { return running_ > 0; }
    // The journal window of the last session fetched; none before one is.
    TFJournal* FetchedJournal() const { return journal_.get(); }
    QString FetchedPath() const { return fetched_; }

public slots:
    // Reads the register from the server again.
    void Refresh();
    void ButtonPrintClick();
    void ButtonOpenSessionClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Runs work on a thread of its own, then done here with its result (not when the window has gone).
    void offThread(std::function<void()> work, std::function<void()> done);
    void loaded(std::optional<std::vector<ProtocolIssue>> protocols, const QString& why);
    void printed(const std::optional<ProtocolIssue>& found, const QString& why);
    void fetched(bool ok, const QString& path, const QString& why);
    void fillChoices();
    void filterChanged();
    void enableButtons();
    const ProtocolIssue* selected() const;
    void setState(const QString& text);

    std::function<ServerAccess()> access_;
    std::function<bool(const QString&)> opener_;
    QString protocolFolder_, sessionFolder_;
    RegisterModel* model_ = nullptr;
    RegisterFilter* filter_ = nullptr;
    QComboBox* year_ = nullptr;
    QComboBox* customer_ = nullptr;
    QComboBox* engineer_ = nullptr;
    QLineEdit* workplace_ = nullptr;
    QTableView* table_ = nullptr;
    QLabel* state_ = nullptr;
    QPushButton* refresh_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* open_ = nullptr;
    bool loadedOnce_ = false;
    int running_ = 0;
    std::vector<QPointer<QThread>> threads_;
    std::unique_ptr<TFJournal> journal_;
    QString fetched_;
};
