#include "session/sessionfacts.h"
#include "session/valuetext.h"
#include <QJsonArray>
#include <QJsonDocument>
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

QString OtherInstrument::text() const {
    QString t = name.trimmed().isEmpty() ? QStringLiteral("средство измерений") : name.trimmed();
    if (!serial.trimmed().isEmpty())
        t += QStringLiteral(", № ") + serial.trimmed();
    if (!registerNumber.trimmed().isEmpty())
        t += QStringLiteral(", № в Госреестре ") + registerNumber.trimmed();
    if (!certificate.trimmed().isEmpty())
        t += QStringLiteral(", свидетельство о поверке № ") + certificate.trimmed();
    if (verifiedTo.isValid())
        t += QStringLiteral(", поверка до ") + verifiedTo.toString(QStringLiteral("dd.MM.yyyy"));
    if (!error.trimmed().isEmpty())
        t += QStringLiteral(", погрешность ") + error.trimmed();
    return t;
}

QString IrradiatedShareText(IrradiatedShare share) {
    switch (share) {
    case IrradiatedShare::Over50:
        return QStringLiteral("50 % и более");
    case IrradiatedShare::From25To50:
        return QStringLiteral("25–50 %");
    case IrradiatedShare::Under25:
        return QStringLiteral("не более 25 %");
    case IrradiatedShare::None:
        break;
    }
    return QStringLiteral("нет");
}

QString IrradiationSourceText(IrradiationSource source) {
    return source == IrradiationSource::Glowing
               ? QStringLiteral("источники белого или красного свечения (металл, стекло, пламя)")
               : QStringLiteral("нагретые поверхности, осветительные приборы, инсоляция");
}

PointFacts SessionFacts::factsOf(const MeasurementPoint& point) const {
    for (const PointFacts& p : pointFacts)
        if (p.point == point)
            return p;
    PointFacts none;
    none.point = point;
    return none;
}

QString SessionFacts::postureText() const {
    return posture == WorkingPosture::Sitting ? QStringLiteral("работа сидя: 0,1 и 1,0 м от пола")
                                              : QStringLiteral("работа стоя: 0,1 и 1,5 м от пола");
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
    settings.setValue(QStringLiteral("posture"), posture == WorkingPosture::Sitting ? QStringLiteral("sitting")
                                                                                   : QStringLiteral("standing"));
    settings.setValue(QStringLiteral("settleMinutes"), settleMinutes);
    settings.setValue(QStringLiteral("instruments"),
                      QString::fromUtf8(QJsonDocument(InstrumentsJson(instruments)).toJson(QJsonDocument::Compact)));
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
    f.posture = settings.value(QStringLiteral("posture")).toString() == QLatin1String("sitting") ? WorkingPosture::Sitting
                                                                                              : WorkingPosture::Standing;
    f.settleMinutes = std::clamp(settings.value(QStringLiteral("settleMinutes"), DefaultSettleMinutes).toInt(), 0, 60);
    f.instruments =
        InstrumentsFromJson(QJsonDocument::fromJson(settings.value(QStringLiteral("instruments")).toString().toUtf8()).array());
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
    json.insert(QStringLiteral("posture"), posture == WorkingPosture::Sitting ? QStringLiteral("sitting")
                                                                                : QStringLiteral("standing"));
    json.insert(QStringLiteral("settleMinutes"), settleMinutes);
    json.insert(QStringLiteral("instruments"), InstrumentsJson(instruments));
    json.insert(QStringLiteral("pointFacts"), PointFactsJson(pointFacts));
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
    f.posture = json.value(QStringLiteral("posture")).toString() == QLatin1String("sitting") ? WorkingPosture::Sitting
                                                                                          : WorkingPosture::Standing;
    f.settleMinutes = json.value(QStringLiteral("settleMinutes")).toInt(0); // written before values were left out to settle
    f.instruments = InstrumentsFromJson(json.value(QStringLiteral("instruments")).toArray());
    f.pointFacts = PointFactsFromJson(json.value(QStringLiteral("pointFacts")).toArray());
    return f;
}

QJsonArray InstrumentsJson(const std::vector<OtherInstrument>& list) {
    QJsonArray out;
    for (const OtherInstrument& i : list)
        out.append(QJsonObject{{QStringLiteral("name"), i.name},
                               {QStringLiteral("serial"), i.serial},
                               {QStringLiteral("certificate"), i.certificate},
                               {QStringLiteral("registerNumber"), i.registerNumber},
                               {QStringLiteral("verifiedTo"), IsoDate(i.verifiedTo)},
                               {QStringLiteral("error"), i.error},
                               {QStringLiteral("measures"), int(i.measures)}});
    return out;
}

std::vector<OtherInstrument> InstrumentsFromJson(const QJsonArray& array) {
    std::vector<OtherInstrument> out;
    for (const QJsonValue& v : array) {
        const QJsonObject o = v.toObject();
        out.push_back({o.value(QStringLiteral("name")).toString(), o.value(QStringLiteral("serial")).toString(),
                       o.value(QStringLiteral("certificate")).toString(),
                       o.value(QStringLiteral("registerNumber")).toString(),
                       QDate::fromString(o.value(QStringLiteral("verifiedTo")).toString(), Qt::ISODate),
                       o.value(QStringLiteral("error")).toString(),
                       static_cast<MeasuredQuantity>(std::clamp(o.value(QStringLiteral("measures")).toInt(), 0, 3))});
    }
    return out;
}

namespace {
void PutOptional(QJsonObject& o, const char* key, const std::optional<std::int32_t>& v) {
    if (v)
        o.insert(QLatin1String(key), *v);
}
std::optional<std::int32_t> GetOptional(const QJsonObject& o, const char* key) {
    return o.contains(QLatin1String(key)) ? std::optional(o.value(QLatin1String(key)).toInt()) : std::nullopt;
}
} // namespace

QJsonArray PointFactsJson(const std::vector<PointFacts>& list) {
    QJsonArray out;
    for (const PointFacts& p : list) {
        QJsonObject o{{QStringLiteral("number"), p.point.number},
                      {QStringLiteral("description"), p.point.description},
                      {QStringLiteral("height"), p.point.height},
                      {QStringLiteral("share"), int(p.share)},
                      {QStringLiteral("source"), int(p.source)},
                      {QStringLiteral("airSpeedBy"), p.airSpeedBy},
                      {QStringLiteral("surfaceBy"), p.surfaceBy},
                      {QStringLiteral("irradianceBy"), p.irradianceBy}};
        PutOptional(o, "airSpeed", p.airSpeed);
        PutOptional(o, "surface", p.surface);
        PutOptional(o, "irradiance", p.irradiance);
        out.append(o);
    }
    return out;
}

std::vector<PointFacts> PointFactsFromJson(const QJsonArray& array) {
    std::vector<PointFacts> out;
    for (const QJsonValue& v : array) {
        const QJsonObject o = v.toObject();
        PointFacts p;
        p.point = {o.value(QStringLiteral("number")).toString(), o.value(QStringLiteral("description")).toString(),
                   o.value(QStringLiteral("height")).toString()};
        p.share = IrradiatedShare(std::clamp(o.value(QStringLiteral("share")).toInt(), 0, 3));
        p.source = IrradiationSource(std::clamp(o.value(QStringLiteral("source")).toInt(), 0, 1));
        p.airSpeed = GetOptional(o, "airSpeed");
        p.surface = GetOptional(o, "surface");
        p.irradiance = GetOptional(o, "irradiance");
        p.airSpeedBy = o.value(QStringLiteral("airSpeedBy")).toInt(-1);
        p.surfaceBy = o.value(QStringLiteral("surfaceBy")).toInt(-1);
        p.irradianceBy = o.value(QStringLiteral("irradianceBy")).toInt(-1);
        out.push_back(p);
    }
    return out;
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
        {QStringLiteral("posture"), QStringLiteral("Рабочее положение"), postureText()},
        {QStringLiteral("settle_minutes"), QStringLiteral("Время установления показаний, мин"),
         QString::number(settleMinutes)},
        {QStringLiteral("instruments"), QStringLiteral("Другие средства измерений"),
         QString::fromUtf8(QJsonDocument(InstrumentsJson(instruments)).toJson(QJsonDocument::Compact))},
        {QStringLiteral("point_facts"), QStringLiteral("Облучение и измерения другими приборами"),
         QString::fromUtf8(QJsonDocument(PointFactsJson(pointFacts)).toJson(QJsonDocument::Compact))},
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
    return DecimalIn(typed, -60, 60);
}

std::optional<double> DecimalIn(const QString& typed, double low, double high) {
    QString t = typed.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    t.replace(QChar(0x2212), QLatin1Char('-')); // a typographic minus
    static const QRegularExpression number(QStringLiteral("^[+-]?\\d+(\\.\\d+)?$"));
    if (!number.match(t).hasMatch())
        return std::nullopt;
    const double v = QLocale::c().toDouble(t);
    if (!(v >= low && v <= high))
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
