#include "documents/thcreport.h"
#include "norms/verdicttext.h"
#include <memory>

namespace {
QString Or(const QString& text, const QString& missing = QStringLiteral("не указано")) {
    return text.trimmed().isEmpty() ? missing : text.trimmed();
}

QString MeterText(const ThcReport& r) {
    QString meter = QStringLiteral("ЛРГ/24");
    if (!r.meterModel.isEmpty() && r.meterModel != meter)
        meter = r.meterModel;
    if (!r.meterConfig.trimmed().isEmpty())
        meter += QStringLiteral(", конфигурация %1").arg(r.meterConfig.trimmed());
    if (r.meterModel.isEmpty())
        meter += QStringLiteral(" (прибор не опознан при замере)");
    return meter;
}

QString DatesText(const ThcFigures& f) {
    if (f.counted() == 0)
        return QStringLiteral("нет значений");
    const QString first = f.first.dateText(), last = f.last.dateText();
    return first == last ? first : first + QStringLiteral(" – ") + last;
}

QString WorkplaceText(const MeasurementIdentity& i) {
    QString workplace = Or(i.workplace);
    if (!i.workplaceNumber.trimmed().isEmpty())
        workplace += QStringLiteral(", рабочее место № ") + i.workplaceNumber.trimmed();
    return workplace;
}

QString PointName(const ThcReport& r, std::uint16_t point) {
    return r.points.at(point).text();
}
} // namespace

QList<std::pair<QString, QString>> ThcReportHeader(const ThcReport& r) {
    const MeasurementIdentity& i = r.identity;
    const Laboratory& lab = r.protocol.laboratory;
    QString period = i.period;
    if (const auto outside = OutsideTemperature(i.outsideTemperature))
        period += QStringLiteral(", температура наружного воздуха ") + ValueText(*outside, RussianUsage()) +
                  QStringLiteral(" °С");
    QString verification = QStringLiteral("свидетельство о поверке № %1").arg(Or(i.certificate));
    verification += i.verifiedTo.isValid() ? QStringLiteral(", действительно до ") +
                                                 i.verifiedTo.toString(QStringLiteral("dd.MM.yyyy"))
                                           : QStringLiteral(", срок действия не указан");
    if (const QString warning = VerificationWarning(i.verifiedTo, r.made.date()); !warning.isEmpty())
        verification += QStringLiteral(" (") + warning + QLatin1Char(')');
    QString accreditation = QStringLiteral("№ ") + Or(lab.accreditation);
    if (lab.accreditedOn.isValid())
        accreditation += QStringLiteral(" от ") + lab.accreditedOn.toString(QStringLiteral("dd.MM.yyyy"));
    const auto joined = [](const QString& a, const QString& b) {
        return Or(a) + (b.trimmed().isEmpty() ? QString() : QStringLiteral(", ") + b.trimmed());
    };
    return {
        {QStringLiteral("Лаборатория"), joined(lab.name, lab.address)},
        {QStringLiteral("Аттестат аккредитации"), accreditation},
        {QStringLiteral("Основание измерений"), Or(r.protocol.purpose)},
        {QStringLiteral("Заказчик"), joined(i.organisation, i.address)},
        {QStringLiteral("Рабочее место"), WorkplaceText(i)},
        {QStringLiteral("Профессия"), Or(i.profession)},
        {QStringLiteral("Период года"), period},
        {QStringLiteral("Дата измерений"), DatesText(r.figures)},
        {QStringLiteral("Средство измерений"), MeterText(r)},
        {QStringLiteral("Заводской номер"), Or(i.serialNumber)},
        {QStringLiteral("Поверка"), verification},
        {QStringLiteral("Методика измерений"), Or(i.method)},
        {QStringLiteral("Категория работ"),
         r.norm().category + QStringLiteral("; допустимые величины: ") +
             NormRangeText(r.norm(), RussianUsage()).section(QStringLiteral(": "), 1)},
        {QStringLiteral("Данные"), (r.data == ThcData::Live ? QStringLiteral("текущие показания, ")
                                                            : QStringLiteral("записи логгера, ")) +
                                       r.timeRangeText},
    };
}

QStringList ThcNormLines(const ThcReport& r) {
    const NormTables& n = r.terms.norms;
    const Period p = r.terms.period;
    const std::size_t c = r.terms.category;
    const std::size_t pi = p == Period::Warm ? 0 : 1;
    QStringList caps;
    for (const auto& [air, rh] : n.humidityCaps)
        caps << QStringLiteral("%1 % при %2 °С")
                    .arg(TenthsText(rh, RussianUsage()), TenthsText(air, RussianUsage()));
    const QString humidity =
        RangeText(n.permissibleRh[pi][c]) + QStringLiteral(" %") +
        (caps.isEmpty() ? QString() : QStringLiteral(" (не более ") + caps.join(QStringLiteral(", ")) + ')');
    QStringList lines{
        r.normsOrigin + QLatin1Char('.'),
        QStringLiteral("Для категории работ %1 в %2 период года: температура воздуха оптимальная "
                       "%3 °С, допустимая %4 °С; относительная влажность оптимальная %5 %, "
                       "допустимая %6; ТНС-индекс допустимый %7 °С.")
            .arg(CategoryKeys()[c], PeriodName(p), RangeText(n.optimalAir[pi][c]),
                 RangeText(n.permissibleAir(p, c)), RangeText(n.optimalRh[pi][c]), humidity,
                 RangeText(n.thc[c]))};
    static const char* const what[] = {"Оптимальные величины",
                                       "Допустимые величины",
                                       "Предельная влажность при 25 °С и выше",
                                       "ТНС-индекс",
                                       "Классы условий труда по ТНС-индексу",
                                       "Время пребывания"};
    for (int t = 0; t < NormTables::TableCount; ++t) {
        const TableSource& s = n.sources[std::size_t(t)];
        lines << QStringLiteral("%1: %2%3.")
                     .arg(QString::fromUtf8(what[t]), SourceText(s),
                          s.note.isEmpty() ? QString() : QStringLiteral("; ") + s.note);
    }
    return lines;
}

QStringList ThcPointColumns() {
    return {QStringLiteral("Точка, высота"), QStringLiteral("Значений"),    QStringLiteral("Время"),
            QStringLiteral("ТНС мин., °С"),  QStringLiteral("ТНС ср., °С"), QStringLiteral("ТНС макс., °С"),
            QStringLiteral("tв ср., °С"),    QStringLiteral("RH ср., %"),   QStringLiteral("Допустимо, °С"),
            QStringLiteral("Оценка")};
}

QStringList ThcPointRow(const ThcReport& r, const ThcPointFigures& p) {
    const QLocale& ru = RussianUsage();
    const bool dated = p.first.date() != p.last.date();
    const auto optional = [&](const std::optional<std::int32_t>& t) {
        return t ? TenthsText(*t, ru) : NoNumberText;
    };
    return {
        PointName(r, p.point),
        QString::number(p.count),
        QStringLiteral("%1–%2").arg(SampleTimeText(r.data, p.first, dated),
                                    SampleTimeText(r.data, p.last, dated)),
        TenthsText(p.minTenths, ru),
        TenthsText(p.meanTenths, ru),
        TenthsText(p.maxTenths, ru),
        optional(p.meanTvTenths),
        optional(p.meanRhTenths),
        QStringLiteral("%1–%2").arg(TenthsText(r.norm().lowTenths, ru), TenthsText(r.norm().highTenths, ru)),
        VerdictText(p, ru)};
}

QStringList ThcAssessmentColumns() {
    return {QStringLiteral("Точка, высота"), QStringLiteral("Температура воздуха"),
            QStringLiteral("Относительная влажность"), QStringLiteral("Класс условий труда"),
            QStringLiteral("Время пребывания за смену")};
}

QStringList ThcAssessmentRow(const ThcReport& r, const ThcPointFigures& p) {
    const PointAssessment a = AssessPoint(r.terms, p);
    return {PointName(r, p.point), AirAssessmentText(a), HumidityAssessmentText(a),
            WorkClassText(a.workClass), StayAssessmentText(a)};
}

QString ThcWorkplaceText(const ThcReport& r) {
    const ThcFigures& f = r.figures;
    if (f.workplaceVerdict == ThcVerdict::None)
        return QStringLiteral("Оценка рабочего места не выносится: нет достоверных значений");
    QString text = QStringLiteral("Оценка рабочего места: ") +
                   VerdictText(f.workplaceVerdict, f.workplaceDistanceTenths, RussianUsage());
    if (f.points.size() > 1 && f.workplaceVerdict != ThcVerdict::Within)
        text += QStringLiteral(" (по худшей точке: %1)").arg(PointName(r, f.worstPoint));
    return text;
}

QString ThcWorkplaceClassText(const ThcReport& r) {
    const WorkplaceAssessment w = AssessWorkplace(AssessPoints(r.terms, r.figures));
    QString text =
        QStringLiteral("Класс условий труда рабочего места по ТНС-индексу: ") + WorkClassText(w.workClass);
    if (w.workClass == WorkClass::None && r.figures.counted() > 0)
        text += QStringLiteral(" (ТНС-индекс ниже допустимых величин: микроклимат не нагревающий)");
    else if (r.figures.points.size() > 1 && w.workClass != WorkClass::None)
        text += QStringLiteral(" (по худшей точке: %1)").arg(PointName(r, w.classPoint));
    return text;
}

QString ThcWorkplaceStayText(const ThcReport& r) {
    const WorkplaceAssessment w = AssessWorkplace(AssessPoints(r.terms, r.figures));
    QString text = QStringLiteral("Допустимое время пребывания на рабочем месте за смену: ");
    if (!w.stay)
        return text + QStringLiteral("не оценивается: нет значений температуры воздуха");
    text += StayText(*w.stay);
    if (r.figures.points.size() > 1 && w.stay->kind != StayTime::Unlimited)
        text += QStringLiteral(" (по точке: %1)").arg(PointName(r, w.stayPoint));
    return text;
}

QString ThcNotMeasuredText() {
    return QStringLiteral("Скорость движения воздуха и температура поверхностей прибором не измеряются и "
                          "не оцениваются: ТНС-индекс и класс условий труда верны при скорости движения "
                          "воздуха не более 0,6 м/с.");
}

namespace {
QString SignatureLine(const QString& caption, const QString& position, const QString& name) {
    QString who = (position.trimmed() + QLatin1Char(' ') + name.trimmed()).trimmed();
    if (who.isEmpty())
        who = QStringLiteral("________________");
    return QStringLiteral("%1: %2 %3 (подпись)").arg(caption, who, QString(24, QLatin1Char('_')));
}
} // namespace

QString ThcSignatureText(const MeasurementIdentity& i) {
    return SignatureLine(QStringLiteral("Измерения провёл"), i.position, i.measuredBy);
}

QStringList ThcSignatureLines(const ThcReport& r) {
    const ProtocolDetails& d = r.protocol;
    return {ThcSignatureText(r.identity), SignatureLine(Or(d.checkTitle, ProtocolDetails::DefaultCheckTitle),
                                                        d.checkPosition, d.checkName)};
}

QString ThcRunningHeader(const ThcReport& r) {
    const MeasurementIdentity& i = r.identity;
    QString workplace = i.workplace.trimmed();
    if (!i.workplaceNumber.trimmed().isEmpty())
        workplace += (workplace.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("РМ ") +
                     i.workplaceNumber.trimmed();
    QStringList parts{QStringLiteral("Протокол № ") + Or(r.number, QStringLiteral("б/н"))};
    for (const QString& part : {i.organisation.trimmed(), workplace, DatesText(r.figures)})
        if (!part.isEmpty())
            parts << part;
    return parts.join(QStringLiteral(" · "));
}
