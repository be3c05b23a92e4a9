#include "monitor/loggerpage.h"
#include "session/measurementrun.h"
#include "session/quantitytable.h"
#include "session/timesource.h"
#include "monitor/exchangegate.h"
#include "link/linkowner.h"
#include "logger/download.h"
#include "toolkit/heldmessage.h"
#include "ui_formmain.h"
#include <QTimer>
#include <utility>

namespace {
const QString TextNoAnswer = QStringLiteral("Нет отклика от прибора");

} // namespace

LoggerPage::LoggerPage(Ui::TFMain& ui, const Services& services, QObject* parent)
    : QObject(parent), ui_(ui), s_(services) {
    table_ = new QuantityTableModel(s_.run.logger(), this);
    ui_.StringGridL->setModel(table_);
    setUpChart();
    setUpPointMenus();
    TimerDataVremy = new QTimer(this);
    TimerDataVremy->setObjectName(QStringLiteral("TimerDataVremy"));
    TimerDataVremy->setInterval(60000);
    TimerDataVremy->start();
    s_.gate.Connect(TimerDataVremy, &QTimer::timeout, [this] { TimerDataVremyTimer(); });
    // One clock write at a time: a press while one waits (behind another exchange) or runs adds none.
    connect(ui_.ButtonSave, &QPushButton::clicked, this, [this] {
        if (std::exchange(clockAsked_, true))
            return;
        s_.gate.Pass(nullptr, [this] { ButtonSaveClick(); });
    });
    // Pressed again during a download, the button ends it: never held back.
    connect(ui_.ButtonZagruzit, &QPushButton::clicked, this, &LoggerPage::ButtonZagruzitClick);
    connect(ui_.ComboBoxZ, &QComboBox::currentIndexChanged, this, &LoggerPage::ComboBoxZChange);
    // Assistive technology reads each field by what it holds; the panel shows only the numbers.
    const char* names[ClockFields] = {"Час", "Минута", "День", "Месяц", "Год"};
    for (int i = 0; i < ClockFields; ++i) {
        clockField(i)->setAccessibleName(QString::fromUtf8(names[i]));
        clockField(i)->setAccessibleDescription(
            QStringLiteral("Часы прибора: что записывает кнопка «Записать»"));
    }
    for (int i = 0; i < ClockFields; ++i)
        connect(clockField(i), &QSpinBox::valueChanged, this, [this, i] {
            if (!refilling_)
                changed_ |= 1u << i;
        });
}

LoggerPage::~LoggerPage() {
    if (cancel_)
        *cancel_ = true;
}

// --- download

void LoggerPage::ButtonZagruzitClick() {
    if (downloading_) {
        // A second press ends the download after the record in hand; what was read stays.
        *cancel_ = true;
        return;
    }
    if (asked_) {
        asked_ = false; // pressed again before it could start: it does not start
        return;
    }
    if (!s_.link.IsDeviceFound()) {
        s_.messages.showHeld(TextNotFoundYet); // the search still owns the port
        return;
    }
    // Pressed while another exchange runs: the download starts when that one has ended.
    asked_ = true;
    s_.gate.Pass(nullptr, [this] {
        if (!std::exchange(asked_, false))
            return;
        ui_.ButtonZagruzit->setText(TextDownloading);
        recordsRead_ = recordsNew_ = 0;
        downloading_ = true;
        emit DownloadRunning(true);
        s_.run.BeginDownload();
        cancel_ = std::make_shared<std::atomic<bool>>(false);
        const QPointer<QObject> self(this);
        s_.link.Run<DownloadResult>(
            this,
            [this, owner = &s_.link, self, cancel = cancel_](LinkState& link) {
                return DownloadRecords(link, [this, owner, self, cancel](const LoggerRecord& record) {
                    owner->Post(self, [this, record] { ShowLoggerRecord(record); });
                    return !cancel->load();
                });
            },
            [this](const DownloadResult& result) { DownloadFinished(result); });
    });
}

QString LoggerPage::DownloadCountText(const QString& read) const {
    return QStringLiteral("%1: %2, новых: %3").arg(read).arg(recordsRead_).arg(recordsNew_);
}

void LoggerPage::ShowLoggerRecord(const LoggerRecord& record) {
    ++recordsRead_;
    // A record already held (the same memory read again) is not added a second time.
    if (s_.run.AddRecord(record.Entry()))
        ++recordsNew_;
    lastRecord_ = record;
    // The download has the panel while it runs; a refusal shown meanwhile stays readable its time.
    s_.messages.showBackground(DownloadCountText());
    // The chart grows with the download, redrawn at most every 100 ms.
    if (!chartRefeed_->isActive())
        chartRefeed_->start();
}

void LoggerPage::DownloadFinished(const DownloadResult& result) {
    downloading_ = false;
    chartRefeed_->stop();
    ui_.ChartValue->refeed();
    UpdateLoggerAxisLabels(); // the range may not have changed, the records under it have
    ui_.ButtonZagruzit->setText(TextDownload);
    // Every download ends with its own outcome and count, whatever stood in the panel before: short enough
    // to fit the panel whole, the whole of it in the panel's tooltip and description.
    QString text, whole;
    const QString counted = DownloadCountText(QStringLiteral("загружено"));
    switch (result.end) {
    case DownloadEnd::NoAnswer:
        text = TextNoAnswer;
        break;
    case DownloadEnd::Lost:
        text = QStringLiteral("Прибор не отвечает; ") + counted;
        whole = DownloadCountText(QStringLiteral("Прибор перестал отвечать, загружено записей"));
        break;
    case DownloadEnd::Cancelled:
        text = QStringLiteral("Загрузка прервана; ") + counted;
        whole = DownloadCountText(QStringLiteral("Загрузка прервана, загружено записей"));
        break;
    case DownloadEnd::HourBreak: {
        const int stopped = result.stoppedAt.address / LoggerRecord::AddressStep;
        text = DownloadCountText(QStringLiteral("Загружено")) +
               QStringLiteral("; остановлено на записи %1").arg(stopped);
        whole =
            DownloadCountText() + QStringLiteral(". Загрузка остановлена: запись %1 (%2) не продолжает %3")
                                      .arg(stopped)
                                      .arg(result.stoppedAt.ClockText(), lastRecord_.ClockText());
        break;
    }
    case DownloadEnd::NoMoreRecords:
        if (recordsRead_ == 0) {
            text = QStringLiteral("В памяти прибора нет записей");
        } else {
            text = DownloadCountText(QStringLiteral("Загружено")) + QStringLiteral("; других записей нет");
            whole = DownloadCountText() + QStringLiteral(". Других записей в памяти прибора нет");
        }
        break;
    case DownloadEnd::LastAddress:
        text = DownloadCountText();
        break;
    }
    s_.messages.showHeld(text, whole);
    emit DownloadRunning(false);
}

// --- the meter's clock

void LoggerPage::TimerDataVremyTimer() {
    RefillClock(false);
}

void LoggerPage::RefillClock(bool all) {
    const QDateTime now = time_->Now();
    const int values[] = {now.time().hour(), now.time().minute(), now.date().day(), now.date().month(),
                          now.date().year()};
    if (all)
        changed_ = 0;
    refilling_ = true;
    // A field the user has set since the last refill keeps its value until it is written or the page is
    // left.
    for (int i = 0; i < ClockFields; ++i)
        if (!(changed_ & (1u << i)))
            clockField(i)->setValue(values[i]);
    refilling_ = false;
}

QSpinBox* LoggerPage::clockField(int i) const {
    QSpinBox* const fields[ClockFields] = {ui_.CSpinEditChas, ui_.CSpinEditMin, ui_.CSpinEditDen,
                                           ui_.CSpinEditMes, ui_.CSpinEditGod};
    return fields[i];
}

void LoggerPage::ButtonSaveClick() {
    clockAsked_ = true;
    if (!s_.link.IsDeviceFound()) {
        clockAsked_ = false;
        s_.messages.showHeld(TextNotFoundYet);
        return;
    }
    const int minute = ui_.CSpinEditMin->value(), hour = ui_.CSpinEditChas->value(),
              day = ui_.CSpinEditDen->value(), month = ui_.CSpinEditMes->value(),
              year = ui_.CSpinEditGod->value();
    if (!QDate(year, month, day).isValid()) {
        clockAsked_ = false;
        // The meter would take 31.02 and stamp its records with a day that never was.
        s_.messages.showHeld(QStringLiteral("Нет такой даты: %1.%2.%3, время в прибор не записано")
                                 .arg(day, 2, 10, QLatin1Char('0'))
                                 .arg(month, 2, 10, QLatin1Char('0'))
                                 .arg(year));
        return;
    }
    changed_ = 0; // written as they stand: the next refill follows the computer's clock again
    const QPointer<QObject> self(this);
    s_.link.Run<ClockWriteEnd>(
        this,
        [=, this, owner = &s_.link](LinkState& link) {
            return WriteClock(link, minute, hour, day, month, year, [this, owner, self] {
                owner->Post(self, [this] { s_.messages.show(QStringLiteral("Запись времяни и даты ...")); });
            });
        },
        [this](ClockWriteEnd end) { ClockWritten(end); });
}

void LoggerPage::ClockWritten(ClockWriteEnd end) {
    clockAsked_ = false;
    // Held: the read cycle's "reading" waits until the result has been readable for a while.
    if (end == ClockWriteEnd::Done)
        s_.messages.showHeld(QStringLiteral("Запись времяни и даты завершена"));
    else
        s_.messages.showHeld(end == ClockWriteEnd::NoAnswer
                                 ? TextNoAnswer
                                 : QStringLiteral("Прибор перестал отвечать, время не записано"));
}
