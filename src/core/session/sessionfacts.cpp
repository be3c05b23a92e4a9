#include "session/sessionfacts.h"
#include "session/valuetext.h"
#include <QJsonValue>
#include <QLocale>
#include <QRegularExpression>
#include <QSettings>
#include <cmath>

QString PeriodName(Period period) {
    return period == Period::Warm ? QStringLiteral("тёплый") : QStringLiteral("холодный");
}

std::optional<Period> PeriodOf(const QString& name) {
    for (const Period p : {Period::Warm, Period::Cold})
        if (name == PeriodName(p))
            return p;
    return std::nullopt;
}

Period ProposedPeriod(const QDate& day, std::optional<std::int32_t> outsideTenths) {
    // The cold period is that of a mean daily outside temperature of +10 °С and below.
    if (outsideTenths)
        return *outsideTenths > 100 ? Period::Warm : Period::Cold;
    return day.isValid() && day.month() >= 5 && day.month() <= 9 ? Period::Warm : Period::Cold;
}

const std::array<QString, CategoryCount>& CategoryKeys() {
    static const std::array<QString, CategoryCount> keys = {QStringLiteral("Iа"), QStringLiteral("Iб"),
                                                            QStringLiteral("IIа"), QStringLiteral("IIб"),
                                                            QStringLiteral("III")};
    return keys;
}

const std::array<QString, CategoryCount>& CategoryNames() {
    static const std::array<QString, CategoryCount> names = {
        QStringLiteral("Iа (до 139 Вт)"), QStringLiteral("Iб (140-174 Вт)"),
        QStringLiteral("IIа (175-232 Вт)"), QStringLiteral("IIб (233-290 Вт)"),
        QStringLiteral("III (более 290 Вт)")};
    return names;
}

bool TimeOfDayRange::contains(std::int32_t secondOfDay) const {
    if (from <= to)
        return from <= secondOfDay && secondOfDay <= to;
    return secondOfDay >= from || secondOfDay <= to;
}

QString TimeOfDayRange::text() const {
    const auto hm = [](std::int32_t s) {
        return QStringLiteral("%1:%2").arg(s / 3600, 2, 10, QLatin1Char('0')).arg(s / 60 % 60, 2, 10, QLatin1Char('0'));
    };
    return QStringLiteral("с %1 по %2").arg(hm(from), hm(to));
}

QString SessionFacts::workplaceText() const {
    QString text = workplace.trimmed();
    if (!workplaceNumber.trimmed().isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("РМ ") +
                workplaceNumber.trimmed();
    return text;
}

QString SessionFacts::outsideText(const QDate& firstDay, const QDate& lastDay) const {
    if (!outsideTenths)
        return {};
    QString text = TenthsText(*outsideTenths, RussianUsage()) + QStringLiteral(" °С");
    const bool sameDays = !outsideOn.isValid() || !firstDay.isValid() ||
                          (firstDay <= outsideOn && outsideOn <= (lastDay.isValid() ? lastDay : firstDay));
    if (!sameDays)
        text += QStringLiteral(" (") + outsideOn.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(')');
    return text;
}

namespace {
// The texts kept under their keys, with the member they are kept from.
using Field = QString SessionFacts::*;
const std::pair<const char*, Field> Texts[] = {
    {"organisation", &SessionFacts::organisation}, {"address", &SessionFacts::address},
    {"workplace", &SessionFacts::workplace},       {"workplaceNumber", &SessionFacts::workplaceNumber},
    {"profession", &SessionFacts::profession},     {"position", &SessionFacts::position},
    {"measuredBy", &SessionFacts::measuredBy},     {"serialNumber", &SessionFacts::serialNumber},
    {"certificate", &SessionFacts::certificate},   {"method", &SessionFacts::method},
};
const QString Group = QStringLiteral("identity");

QString DateText(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}
QString IsoDate(const QDate& d) {
    return d.isValid() ? d.toString(Qt::ISODate) : QString();
}
std::optional<std::int32_t> OutsideTenthsOf(const QString& typed) {
    const auto v = OutsideTemperature(typed);
    return v ? std::optional<std::int32_t>(Tenths(*v)) : std::nullopt;
}
} // namespace

void SessionFacts::save(QSettings& settings) const {
    settings.beginGroup(Group);
    for (const auto& [key, field] : Texts)
        settings.setValue(QLatin1String(key), this->*field);
    settings.setValue(QStringLiteral("category"), CategoryKeys()[category]);
    settings.setValue(QStringLiteral("period"), PeriodName(period));
    settings.setValue(QStringLiteral("outsideTemperature"),
                      outsideTenths ? TenthsText(*outsideTenths, QLocale::c()) : QString());
    settings.setValue(QStringLiteral("outsideOn"), IsoDate(outsideOn));
    settings.setValue(QStringLiteral("verifiedTo"), IsoDate(verifiedTo));
    settings.setValue(QStringLiteral("data"), data == DataKind::Logger ? QStringLiteral("logger") : QStringLiteral("live"));
    settings.remove(QStringLiteral("rangeFrom"));
    settings.remove(QStringLiteral("rangeTo"));
    if (range) {
        settings.setValue(QStringLiteral("rangeFrom"), range->from);
        settings.setValue(QStringLiteral("rangeTo"), range->to);
    }
    settings.endGroup();
}

SessionFacts SessionFacts::restore(QSettings& settings) {
    SessionFacts f;
    // What an earlier version kept in the assessment's group: its category by name, its data source.
    const QString oldCategory = settings.value(QStringLiteral("Assessment/Category")).toString();
    const QString oldData = settings.value(QStringLiteral("Assessment/Data")).toString();
    settings.beginGroup(Group);
    for (const auto& [key, field] : Texts)
        f.*field = settings.value(QLatin1String(key), f.*field).toString();
    const QString category = settings.value(QStringLiteral("category")).toString();
    for (std::size_t c = 0; c < CategoryCount; ++c)
        if (category == CategoryKeys()[c] || (category.isEmpty() && oldCategory == CategoryNames()[c]))
            f.category = c;
    f.period = PeriodOf(settings.value(QStringLiteral("period")).toString()).value_or(Period::Warm);
    // Kept by an earlier version as typed: never taken half-read.
    f.outsideTenths = OutsideTenthsOf(settings.value(QStringLiteral("outsideTemperature")).toString());
    f.outsideOn = QDate::fromString(settings.value(QStringLiteral("outsideOn")).toString(), Qt::ISODate);
    f.verifiedTo = QDate::fromString(settings.value(QStringLiteral("verifiedTo")).toString(), Qt::ISODate);
    const QString data = settings.value(QStringLiteral("data"), oldData).toString();
    f.data = data == QLatin1String("logger") ? DataKind::Logger : DataKind::Live;
    if (settings.contains(QStringLiteral("rangeFrom")) && settings.contains(QStringLiteral("rangeTo")))
        f.range = TimeOfDayRange{std::clamp(settings.value(QStringLiteral("rangeFrom")).toInt(), 0, 86399),
                                 std::clamp(settings.value(QStringLiteral("rangeTo")).toInt(), 0, 86399)};
    settings.endGroup();
    return f;
}

QJsonObject SessionFacts::toJson() const {
    QJsonObject json;
    for (const auto& [key, field] : Texts)
        json.insert(QLatin1String(key), this->*field);
    json.insert(QStringLiteral("category"), CategoryKeys()[category]);
    json.insert(QStringLiteral("period"), PeriodName(period));
    if (outsideTenths)
        json.insert(QStringLiteral("outsideTenths"), *outsideTenths);
    json.insert(QStringLiteral("outsideOn"), IsoDate(outsideOn));
    json.insert(QStringLiteral("verifiedTo"), IsoDate(verifiedTo));
    json.insert(QStringLiteral("data"), data == DataKind::Logger ? QStringLiteral("logger") : QStringLiteral("live"));
    if (range) {
        json.insert(QStringLiteral("rangeFrom"), range->from);
        json.insert(QStringLiteral("rangeTo"), range->to);
    }
    return json;
}

SessionFacts SessionFacts::fromJson(const QJsonObject& json) {
    SessionFacts f;
    for (const auto& [key, field] : Texts)
        f.*field = json.value(QLatin1String(key)).toString(f.*field);
    const QString category = json.value(QStringLiteral("category")).toString();
    for (std::size_t c = 0; c < CategoryCount; ++c)
        if (category == CategoryKeys()[c])
            f.category = c;
    f.period = PeriodOf(json.value(QStringLiteral("period")).toString()).value_or(Period::Warm);
    if (json.contains(QStringLiteral("outsideTenths")))
        f.outsideTenths = json.value(QStringLiteral("outsideTenths")).toInt();
    f.outsideOn = QDate::fromString(json.value(QStringLiteral("outsideOn")).toString(), Qt::ISODate);
    f.verifiedTo = QDate::fromString(json.value(QStringLiteral("verifiedTo")).toString(), Qt::ISODate);
    f.data = json.value(QStringLiteral("data")).toString() == QLatin1String("logger") ? DataKind::Logger
                                                                                      : DataKind::Live;
    if (json.contains(QStringLiteral("rangeFrom")))
        f.range = TimeOfDayRange{json.value(QStringLiteral("rangeFrom")).toInt(),
                                 json.value(QStringLiteral("rangeTo")).toInt()};
    return f;
}

std::vector<SessionFacts::Fact> SessionFacts::list() const {
    return {
        {QStringLiteral("organisation"), QStringLiteral("Заказчик"), organisation},
        {QStringLiteral("address"), QStringLiteral("Адрес"), address},
        {QStringLiteral("workplace"), QStringLiteral("Рабочее место"), workplace},
        {QStringLiteral("workplace_number"), QStringLiteral("Номер рабочего места"), workplaceNumber},
        {QStringLiteral("profession"), QStringLiteral("Профессия, должность"), profession},
        {QStringLiteral("category"), QStringLiteral("Категория работ"), CategoryNames()[category]},
        {QStringLiteral("period"), QStringLiteral("Период года"), PeriodName(period)},
        {QStringLiteral("outside_temperature"), QStringLiteral("Температура наружного воздуха"),
         outsideTenths ? outsideText() + (outsideOn.isValid() ? QStringLiteral(", ") + DateText(outsideOn)
                                                              : QString())
                       : QString()},
        {QStringLiteral("position"), QStringLiteral("Должность"), position},
        {QStringLiteral("measured_by"), QStringLiteral("Измерения провёл"), measuredBy},
        {QStringLiteral("serial_number"), QStringLiteral("Заводской номер"), serialNumber},
        {QStringLiteral("certificate"), QStringLiteral("Свидетельство о поверке"), certificate},
        {QStringLiteral("verified_to"), QStringLiteral("Поверка действительна до"), DateText(verifiedTo)},
        {QStringLiteral("method"), QStringLiteral("Методика измерений"), method},
        {QStringLiteral("data"), QStringLiteral("Данные"),
         data == DataKind::Logger ? QStringLiteral("записи логгера") : QStringLiteral("текущие показания")},
        {QStringLiteral("time_range"), QStringLiteral("Время суток"),
         range ? range->text() : QStringLiteral("все значения")},
    };
}

std::vector<SessionFacts::Change> SessionFacts::Differences(const SessionFacts& before, const SessionFacts& after) {
    std::vector<Change> changes;
    const std::vector<Fact> a = before.list(), b = after.list();
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].value != b[i].value)
            changes.push_back({a[i].key, a[i].caption, a[i].value, b[i].value});
    return changes;
}

QString VerificationWarning(const QDate& verifiedTo, const QDate& today) {
    if (!verifiedTo.isValid() || !today.isValid())
        return {};
    if (verifiedTo < today)
        return QStringLiteral("Срок поверки истёк");
    if (today.daysTo(verifiedTo) <= 30)
        return QStringLiteral("Срок поверки истекает %1").arg(DateText(verifiedTo));
    return {};
}

std::optional<double> OutsideTemperature(const QString& typed) {
    QString t = typed.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    t.replace(QChar(0x2212), QLatin1Char('-')); // a typographic minus
    static const QRegularExpression number(QStringLiteral("^[+-]?\\d+(\\.\\d+)?$"));
    if (!number.match(t).hasMatch())
        return std::nullopt;
    const double v = QLocale::c().toDouble(t);
    if (!(v >= -60 && v <= 60))
        return std::nullopt;
    return v;
}

QString ReportFileName(const SessionFacts& facts, const QDate& made) {
    QString name = QStringLiteral("Оценка ТНС");
    if (!facts.workplace.trimmed().isEmpty())
        name += QLatin1Char(' ') + facts.workplace.trimmed().left(80);
    if (!facts.workplaceNumber.trimmed().isEmpty())
        name += QStringLiteral(" РМ ") + facts.workplaceNumber.trimmed().left(20);
    name += QLatin1Char(' ') + made.toString(QStringLiteral("yyyy-MM-dd"));
    for (QChar& c : name)
        if (c.unicode() < 0x20 || QStringLiteral("\\/:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    return name + QStringLiteral(".pdf");
}

QString UserName() {
    for (const char* name : {"USERNAME", "USER", "LOGNAME"})
        if (const QString user = qEnvironmentVariable(name); !user.isEmpty())
            return user;
    return {};
}
