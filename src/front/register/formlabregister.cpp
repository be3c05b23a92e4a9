#include "register/formlabregister.h"
#include "journalview/formjournal.h"
#include "register/registermodel.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QThread>
#include <QVBoxLayout>
#include <set>

namespace {
const QString Any = QStringLiteral("Все");
} // namespace

TFLabRegister::TFLabRegister(std::function<ServerAccess()> access, QWidget* parent)
    : QWidget(parent, Qt::Window), access_(std::move(access)) {
    setObjectName(QStringLiteral("TFLabRegister"));
    setWindowTitle(Caption);
    resize(900, 520);
    model_ = new RegisterModel(this);
    filter_ = new RegisterFilter(this);
    filter_->setSourceModel(model_);
    filter_->setSortRole(RegisterModel::SortRole);

    year_ = new QComboBox(this);
    year_->setObjectName(QStringLiteral("ComboYear"));
    customer_ = new QComboBox(this);
    customer_->setObjectName(QStringLiteral("ComboCustomer"));
    customer_->setMinimumContentsLength(20);
    engineer_ = new QComboBox(this);
    engineer_->setObjectName(QStringLiteral("ComboEngineer"));
    workplace_ = new QLineEdit(this);
    workplace_->setObjectName(QStringLiteral("EditWorkplace"));
    workplace_->setPlaceholderText(QStringLiteral("часть названия"));
    workplace_->setClearButtonEnabled(true);
    auto* filters = new QHBoxLayout;
    const auto add = [&](const QString& caption, QWidget* w, int stretch) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(w);
        filters->addWidget(label);
        filters->addWidget(w, stretch);
    };
    add(QStringLiteral("&Год:"), year_, 0);
    add(QStringLiteral("&Заказчик:"), customer_, 2);
    add(QStringLiteral("&Рабочее место:"), workplace_, 2);
    add(QStringLiteral("&Инженер:"), engineer_, 1);

    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("TableRegister"));
    table_->setModel(filter_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSortingEnabled(true);
    table_->sortByColumn(RegisterModel::Date, Qt::DescendingOrder); // the newest first, as the journal
    table_->verticalHeader()->setVisible(false);
    table_->horizontalHeader()->setStretchLastSection(true);

    state_ = new QLabel(this);
    state_->setObjectName(QStringLiteral("LabelState"));
    state_->setWordWrap(true);
    refresh_ = new QPushButton(QStringLiteral("Обновить"), this);
    refresh_->setObjectName(QStringLiteral("ButtonRefresh"));
    print_ = new QPushButton(QStringLiteral("Печать"), this);
    print_->setObjectName(QStringLiteral("ButtonPrint"));
    open_ = new QPushButton(QStringLiteral("Открыть замер"), this);
    open_->setObjectName(QStringLiteral("ButtonOpenSession"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(state_, 1);
    buttons->addWidget(refresh_);
    buttons->addWidget(print_);
    buttons->addWidget(open_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(table_, 1);
    layout->addLayout(buttons);

    connect(refresh_, &QPushButton::clicked, this, &TFLabRegister::Refresh);
    connect(print_, &QPushButton::clicked, this, &TFLabRegister::ButtonPrintClick);
    connect(open_, &QPushButton::clicked, this, &TFLabRegister::ButtonOpenSessionClick);
    connect(table_, &QTableView::doubleClicked, this, &TFLabRegister::ButtonPrintClick);
    for (QComboBox* box : {year_, customer_, engineer_})
        connect(box, &QComboBox::currentIndexChanged, this, &TFLabRegister::filterChanged);
    connect(workplace_, &QLineEdit::textChanged, this, &TFLabRegister::filterChanged);
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TFLabRegister::enableButtons);
    fillChoices();
    enableButtons();
}

TFLabRegister::~TFLabRegister() {
    // A statement on the server ends within its timeout; nothing it finds is shown any more.
    for (const QPointer<QThread>& t : threads_)
        if (t) {
            t->wait();
            delete t.data();
        }
}

void TFLabRegister::SetFolders(const QString& protocols, const QString& sessions) {
    protocolFolder_ = protocols;
    sessionFolder_ = sessions;
}

void TFLabRegister::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!loadedOnce_ && !Busy())
        Refresh();
}

QString TFLabRegister::State() const {
    return state_->text();
}

void TFLabRegister::setState(const QString& text) {
    state_->setText(text);
    state_->setToolTip(text);
}

void TFLabRegister::offThread(std::function<void()> work, std::function<void()> done) {
    ++running_;
    enableButtons();
    QThread* t = QThread::create(std::move(work));
    threads_.emplace_back(t);
    connect(t, &QThread::finished, this, [this, t, done = std::move(done)] {
        std::erase_if(threads_, [t](const QPointer<QThread>& p) { return p == t || !p; });
        t->deleteLater();
        --running_;
        done();
        enableButtons();
    });
    t->start();
}

void TFLabRegister::Refresh() {
    if (Busy())
        return;
    loadedOnce_ = true;
    setState(TextLoading);
    struct Loaded {
        std::optional<std::vector<ProtocolIssue>> protocols;
        QString why;
    };
    auto result = std::make_shared<Loaded>();
    offThread([a = access_(), result] { result->protocols = ServerProtocols(a).Issued(&result->why); },
              [this, result] { loaded(std::move(result->protocols), result->why); });
}

void TFLabRegister::loaded(std::optional<std::vector<ProtocolIssue>> protocols, const QString& why) {
    if (!protocols) {
        setState(why); // ConnectServer's words: which server, and why not
        return;
    }
    const std::size_t count = protocols->size();
    model_->setProtocols(std::move(*protocols));
    fillChoices();
    setState(QStringLiteral("Протоколов в реестре: %1").arg(count));
}

// The years, customers and engineers the register holds, the one chosen before kept where it still is.
void TFLabRegister::fillChoices() {
    std::set<int> years;
    std::set<QString> customers, engineers;
    for (int row = 0; row < model_->rowCount(); ++row) {
        years.insert(model_->at(row)->issued.date().year());
        customers.insert(model_->index(row, RegisterModel::Customer).data().toString());
        engineers.insert(model_->at(row)->engineer);
    }
    const auto fill = [](QComboBox* box, const QStringList& items) {
        const QString before = box->currentText();
        const QSignalBlocker quiet(box);
        box->clear();
        box->addItem(Any);
        for (const QString& item : items)
            if (!item.trimmed().isEmpty())
                box->addItem(item);
        box->setCurrentIndex(std::max(0, box->findText(before)));
    };
    QStringList y;
    for (auto it = years.rbegin(); it != years.rend(); ++it)
        y << QString::number(*it);
    fill(year_, y);
    fill(customer_, QStringList(customers.begin(), customers.end()));
    fill(engineer_, QStringList(engineers.begin(), engineers.end()));
    filterChanged();
}

void TFLabRegister::filterChanged() {
    const auto chosen = [](const QComboBox* box) {
        return box->currentIndex() > 0 ? box->currentText() : QString();
    };
    filter_->setConditions({chosen(year_).toInt(), chosen(customer_), workplace_->text(), chosen(engineer_)});
    enableButtons();
}

const ProtocolIssue* TFLabRegister::selected() const {
    const QModelIndexList rows = table_->selectionModel()->selectedRows();
    return rows.isEmpty() ? nullptr : model_->at(filter_->mapToSource(rows.first()).row());
}

void TFLabRegister::enableButtons() {
    const ProtocolIssue* p = selected();
    refresh_->setEnabled(!Busy());
    print_->setEnabled(p && !Busy());
    open_->setEnabled(p && !p->sessionUuid.isEmpty() && !Busy());
}
