#include "documents/thcreport.h"
#include "norms/norms.h"
#include "norms/verdicttext.h"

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

QString WorkplaceText(const SessionFacts& i) {
    QString workplace = Or(i.workplace);
    if (!i.workplaceNumber.trimmed().isEmpty())
        workplace += QStringLiteral(", рабочее место № ") + i.workplaceNumber.trimmed();
    return workplace;
}

QString PointName(const ThcReport& r, std::uint16_t point) {
    return r.points.at(point).text();
}
} // namespace

JudgementMethod MethodOf(const ProtocolDetails& details, const InstrumentSpec& instrument) {
    JudgementMethod m;
    m.rule = details.decisionRule;
    m.errorRh = ErrorTenthsOf(instrument.channels[InstrumentSpec::Humidity].error);
    m.errorTv = ErrorTenthsOf(instrument.channels[InstrumentSpec::Air].error);
    m.errorTsh = ErrorTenthsOf(instrument.channels[InstrumentSpec::Globe].error);
    return m;
}

ThcReport ReportOf(const MeasurementRun& run, const Norms& norms, const QDateTime& made,
                   const JudgementMethod& method) {
    ThcReport report;
    report.made = made;
    report.session = run.sessionId();
    report.meterModel = run.meter().model;
    report.meterConfig = run.meter().config;
    report.facts = run.facts();
    report.points = run.points();
    report.assessment = Assess(run, norms, method, true);
    report.normsOrigin = NormsOriginText(norms);
    return report;
}

QString VerificationOnDaysText(const SessionFacts& facts, const AssessmentTerms& t) {
    if (!facts.verifiedTo.isValid() || !t.day.isValid())
        return {};
    if (facts.verifiedTo < t.day)
        return QStringLiteral("срок поверки истёк %1, до измерений").arg(DateText(facts.verifiedTo));
    if (t.lastDay.isValid() && facts.verifiedTo < t.lastDay)
        return QStringLiteral("срок поверки истёк %1, во время измерений").arg(DateText(facts.verifiedTo));
    return {};
}

QList<std::pair<QString, QString>> ThcReportHeader(const ThcReport& r) {
    const SessionFacts& i = r.facts;
    const Laboratory& lab = r.protocol.laboratory;
    const ThcFigures& f = r.figures();
    QString period = PeriodName(i.period);
    if (const QString outside = i.outsideText(f.counted() ? f.first.date() : QDate(),
                                              f.counted() ? f.last.date() : QDate());
        !outside.isEmpty())
        period += QStringLiteral(", температура наружного воздуха ") + outside;
    QString verification = QStringLiteral("свидетельство о поверке № %1").arg(Or(i.certificate));
    verification += i.verifiedTo.isValid() ? QStringLiteral(", действительно до ") + DateText(i.verifiedTo)
                                           : QStringLiteral(", срок действия не указан");
    if (const QString expired = VerificationOnDaysText(i, r.assessment.terms); !expired.isEmpty())
        verification += QStringLiteral(" (") + expired + QLatin1Char(')');
    QString accreditation = QStringLiteral("№ ") + Or(lab.accreditation);
    if (lab.accreditedOn.isValid())
        accreditation += QStringLiteral(" от ") + DateText(lab.accreditedOn);
    const auto joined = [](const QString& a, const QString& b) {
        return Or(a) + (b.trimmed().isEmpty() ? QString() : QStringLiteral(", ") + b.trimmed());
    };
    QList<std::pair<QString, QString>> rows{
        {QStringLiteral("Лаборатория"), joined(lab.name, lab.address)},
        {QStringLiteral("Аттестат аккредитации"), accreditation},
        {QStringLiteral("Основание измерений"), Or(r.protocol.purpose)},
        {QStringLiteral("Заказчик"), joined(i.organisation, i.address)},
        {QStringLiteral("Рабочее место"), WorkplaceText(i)},
        {QStringLiteral("Профессия"), Or(i.profession)},
        {QStringLiteral("Период года"), period},
        {QStringLiteral("Дата измерений"), DatesText(f)},
        {QStringLiteral("Средство измерений"), MeterText(r)},
        {QStringLiteral("Заводской номер"), Or(i.serialNumber)},
        {QStringLiteral("Номер в Государственном реестре СИ"), Or(r.instrument.registerNumber)},
        {QStringLiteral("Поверка"), verification},
        {QStringLiteral("Методика измерений"), Or(i.method)},
        {QStringLiteral("Категория работ"),
         CategoryNames()[r.assessment.terms.category] + QStringLiteral("; допустимые величины ТНС-индекса: ") +
             NormRangeText(r.norm(), RussianUsage()).section(QStringLiteral(": "), 1)},
        {QStringLiteral("Данные"), (r.data() == DataKind::Live ? QStringLiteral("текущие показания, ")
                                                               : QStringLiteral("записи логгера, ")) +
                                       (r.assessment.range ? r.assessment.range->text() : QStringLiteral("все значения"))},
    };
    rows.append({QStringLiteral("Условия измерений"),
                  i.postureText() +
                      (r.assessment.settleMinutes > 0
                           ? QStringLiteral("; первые %1 мин на каждой точке не учитывались (установление "
                                            "показаний шарового термометра)")
                                 .arg(r.assessment.settleMinutes)
                           : QStringLiteral("; учитывались все значения с перехода на точку"))});
    if (!i.instruments.empty()) {
        QStringList others;
        for (const OtherInstrument& o : i.instruments)
            others << QStringLiteral("%1) %2").arg(others.size() + 1).arg(o.text());
        rows.append({QStringLiteral("Другие средства измерений"), others.join(QStringLiteral("; "))});
    }
    if (r.session)
        rows.append({QStringLiteral("Сеанс журнала"), QStringLiteral("№ %1").arg(*r.session)});
    return rows;
}

QStringList ThcNormLines(const ThcReport& r) {
    const NormTables& n = r.assessment.terms.norms;
    const Period p = r.assessment.terms.period;
    const std::size_t c = r.assessment.terms.category;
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
    lines << QStringLiteral("Нормы на день измерений %1:").arg(r.assessment.terms.day.toString(QStringLiteral("dd.MM.yyyy")));
    lines << ThcNormsInForceLines(r);
    lines << DecisionRuleText(r.assessment.terms.method.rule) << UncertaintyNote();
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
    // Below its permissible values the index gives no verdict: the microclimate is no heating one.
    const QString verdict = p.verdict == ThcVerdict::Below
                                ? QStringLiteral("Не применяется: микроклимат не нагревающий")
                                : VerdictText(p, ru);
    return {
        PointName(r, p.point),
        QString::number(p.count),
        QStringLiteral("%1–%2").arg(SampleTimeText(r.data(), p.first, dated),
                                    SampleTimeText(r.data(), p.last, dated)),
        TenthsText(p.minTenths, ru),
        TenthsText(p.meanTenths, ru),
        TenthsText(p.maxTenths, ru),
        optional(p.meanTvTenths),
        optional(p.meanRhTenths),
        QStringLiteral("%1–%2").arg(TenthsText(r.norm().lowTenths, ru), TenthsText(r.norm().highTenths, ru)),
        verdict};
}

QStringList ThcAssessmentColumns() {
    return {QStringLiteral("Точка, высота"), QStringLiteral("Параметр"),  QStringLiteral("Значение ± U"),
            QStringLiteral("Норматив"),      QStringLiteral("Оценка"),    QStringLiteral("Соответствие"),
            QStringLiteral("Класс")};
}

namespace {
QString JudgedText(const ParameterVerdict& v) {
    const QString unit = ParameterOf(v.parameter).unit;
    if (!v.applies)
        return v.note;
    QString text = v.judged.band == NormBand::None ? QString() : BandText(v.judged, unit);
    if (v.parameter == Parameter::AirSpeed && v.judged.band == NormBand::Above)
        text = QStringLiteral("выше допустимой");
    if (!v.note.isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral("; ")) + v.note;
    if (v.unconfirmed)
        text += QStringLiteral(" *");
    if (v.notInForce)
        text += QStringLiteral(" **");
    return text.isEmpty() ? NoNumberText : text;
}

QStringList VerdictRow(const QString& where, const ParameterVerdict& v) {
    const QString unit = ParameterOf(v.parameter).unit;
    return {where,
            ParameterOf(v.parameter).name,
            ValueWithUncertainty(v) + QLatin1Char(' ') + unit +
                (v.enteredBy ? QStringLiteral(", ") + EnteredText(v) : QString()),
            v.norm.isEmpty() ? NoNumberText : v.norm,
            JudgedText(v),
            v.conformity == Conformity::NotStated ? NoNumberText : ConformityText(v.conformity),
            v.workClass == WorkClass::None ? NoNumberText : WorkClassText(v.workClass)};
}
} // namespace

std::vector<QStringList> ThcAssessmentRows(const ThcReport& r) {
    std::vector<QStringList> rows;
    for (const PointAssessment& a : r.assessment.points)
        for (const ParameterVerdict& v : a.verdicts)
            rows.push_back(VerdictRow(PointName(r, a.point), v));
    return rows;
}

QStringList ThcDifferenceColumns() {
    return {QStringLiteral("Где"),      QStringLiteral("Параметр"), QStringLiteral("Значение ± U"),
            QStringLiteral("Норматив"), QStringLiteral("Оценка"),   QStringLiteral("Соответствие")};
}

std::vector<QStringList> ThcDifferenceRows(const ThcReport& r) {
    std::vector<QStringList> rows;
    for (const DifferenceVerdict& d : r.assessment.workplace.differences) {
        QStringList row = VerdictRow(d.where, d.verdict);
        row.removeLast(); // a difference gives no class
        rows.push_back(row);
    }
    return rows;
}

QStringList ThcNormsInForceLines(const ThcReport& r) {
    const NormTables& n = r.assessment.terms.norms;
    const QDate day = r.assessment.terms.day;
    static const char* const what[] = {"Оптимальные величины",
                                       "Допустимые величины",
                                       "Предельная влажность при 25 °С и выше",
                                       "ТНС-индекс",
                                       "Классы условий труда по ТНС-индексу",
                                       "Время пребывания выше допустимых величин",
                                       "Температура поверхностей",
                                       "Скорость движения воздуха",
                                       "Класс по скорости движения воздуха",
                                       "Тепловое облучение",
                                       "Температура воздуха при облучении",
                                       "Классы по тепловому облучению",
                                       "Перепады температуры воздуха",
                                       "Время пребывания ниже допустимых величин",
                                       "Классы охлаждающего микроклимата"};
    QStringList lines;
    bool unconfirmed = false, notInForce = false;
    for (int t = 0; t < NormTables::TableCount; ++t) {
        const TableSource& s = n.sources[std::size_t(t)];
        if (!n.present[std::size_t(t)]) {
            lines << QStringLiteral("%1: в нормах нет таблицы, не оценивается.").arg(QString::fromUtf8(what[t]));
            continue;
        }
        QString line = QStringLiteral("%1: %2").arg(QString::fromUtf8(what[t]), SourceText(s));
        if (s.until.isValid())
            line.insert(line.lastIndexOf(QLatin1Char(')')), QStringLiteral(" по ") + s.until.toString(QStringLiteral("dd.MM.yyyy")));
        if (!s.note.isEmpty())
            line += QStringLiteral("; ") + s.note;
        if (!s.confirmed) {
            line += QStringLiteral(" *");
            unconfirmed = true;
        }
        if (n.notInForce[std::size_t(t)]) {
            line += QStringLiteral(" **");
            notInForce = true;
        }
        lines << line + QLatin1Char('.');
    }
    if (unconfirmed)
        lines << QStringLiteral("* Величины таблицы не сверены с печатным текстом документа; оценка по ней "
                                "требует проверки лабораторией.");
    if (notInForce)
        lines << QStringLiteral("** Ни одна таблица этих норм не действует на день измерений %1: оценка дана по "
                                "таблице, не действующей в этот день. Лаборатории нужно указать нормы, действующие "
                                "на этот день, в своём файле норм (%2 в папке настроек программы).")
                     .arg(day.toString(QStringLiteral("dd.MM.yyyy")), NormsFileName);
    return lines;
}

QStringList ThcStatements() {
    return {QStringLiteral("Результаты измерений относятся только к объектам, прошедшим измерения."),
            QStringLiteral("Частичное воспроизведение протокола без письменного разрешения лаборатории "
                           "запрещено.")};
}

QString ThcWorkplaceClassText(const ThcReport& r) {
    const WorkplaceAssessment& w = r.assessment.workplace;
    QString text = QStringLiteral("Класс условий труда рабочего места по микроклимату: ") +
                   WorkClassText(w.workClass);
    if (w.workClass != WorkClass::None) {
        text += QStringLiteral(" (") + ClassByText(w.classBy);
        if (r.figures().points.size() > 1)
            text += QStringLiteral("; ") + PointName(r, w.classPoint);
        text += QLatin1Char(')');
    } else if (r.figures().counted() > 0) {
        text += QStringLiteral(" (микроклимат не нагревающий: класс по ТНС-индексу не определяется)");
    }
    return text;
}

QString ThcPreviousProtocolText(const ThcReport& r) {
    if (!r.previous)
        return {};
    QString text = QStringLiteral("Предыдущий протокол этого рабочего места: № %1 от %2")
                       .arg(r.previous->number, r.previous->issued.toString(QStringLiteral("dd.MM.yyyy")));
    if (!r.previous->workClass.isEmpty())
        text += QStringLiteral(", класс условий труда по микроклимату ") + r.previous->workClass;
    return text;
}

QStringList ThcWorkplaceFindings(const ThcReport& r) {
    QStringList lines;
    const bool several = r.figures().points.size() > 1;
    for (const WorkplaceAssessment::Worst& worst : r.assessment.workplace.worst) {
        QString line = ParameterOf(worst.verdict.parameter).name + QStringLiteral(": ") + VerdictText(worst.verdict);
        if (worst.verdict.conformity != Conformity::NotStated)
            line += QStringLiteral(" — ") + ConformityText(worst.verdict.conformity);
        if (several)
            line += QStringLiteral(" (%1: %2)")
                        .arg(worst.verdict.judged.band == NormBand::Above || worst.verdict.judged.band == NormBand::Below
                                 ? QStringLiteral("по худшей точке")
                                 : QStringLiteral("по точке"),
                             PointName(r, worst.point));
        lines << line;
    }
    for (const DifferenceVerdict& d : r.assessment.workplace.differences) {
        QString line = ParameterOf(d.verdict.parameter).name + QStringLiteral(" (") + d.where + QStringLiteral("): ") +
                       VerdictText(d.verdict);
        if (d.verdict.conformity != Conformity::NotStated)
            line += QStringLiteral(" — ") + ConformityText(d.verdict.conformity);
        lines << line;
    }
    return lines;
}

QString ThcWorkplaceStayText(const ThcReport& r) {
    const WorkplaceAssessment& w = r.assessment.workplace;
    QString text = QStringLiteral("Допустимое время пребывания на рабочем месте за смену: ");
    if (!w.stay)
        return text + QStringLiteral("не оценивается: нет значений температуры воздуха");
    text += StayText(*w.stay);
    if (r.figures().points.size() > 1 && w.stay->kind != StayTime::Unlimited)
        text += QStringLiteral(" (по точке: %1)").arg(PointName(r, w.stayPoint));
    return text;
}

QString ThcNotMeasuredText(const ThcReport& r) {
    bool speed = false, surface = false;
    for (const PointFacts& p : r.facts.pointFacts) {
        speed = speed || p.airSpeed.has_value();
        surface = surface || p.surface.has_value();
    }
    if (speed && surface)
        return QStringLiteral("Скорость движения воздуха и температура поверхностей измерены другими средствами "
                              "измерений: их значения введены по точкам («введено»).");
    if (speed)
        return QStringLiteral("Скорость движения воздуха измерена другим средством измерений («введено»); "
                              "температура поверхностей не измерялась и не оценивается.");
    return QStringLiteral("Скорость движения воздуха%1 прибором ЛРГ/24 не измеряется и не оценивается: ТНС-индекс "
                          "и класс условий труда верны при скорости движения воздуха менее 0,6 м/с.")
        .arg(surface ? QString() : QStringLiteral(" и температура поверхностей"));
}

namespace {
QString SignatureLine(const QString& caption, const QString& position, const QString& name) {
    QString who = (position.trimmed() + QLatin1Char(' ') + name.trimmed()).trimmed();
    if (who.isEmpty())
        who = QStringLiteral("________________");
    return QStringLiteral("%1: %2 %3 (подпись)").arg(caption, who, QString(24, QLatin1Char('_')));
}
} // namespace

QString ThcSignatureText(const SessionFacts& i) {
    return SignatureLine(QStringLiteral("Измерения провёл"), i.position, i.measuredBy);
}

QStringList ThcSignatureLines(const ThcReport& r) {
    const ProtocolDetails& d = r.protocol;
    return {ThcSignatureText(r.facts), SignatureLine(Or(d.checkTitle, ProtocolDetails::DefaultCheckTitle),
                                                     d.checkPosition, d.checkName)};
}

QString ThcRunningHeader(const ThcReport& r) {
    const SessionFacts& i = r.facts;
    QStringList parts{QStringLiteral("Протокол № ") + Or(r.number, QStringLiteral("б/н"))};
    for (const QString& part : {i.organisation.trimmed(), i.workplaceText(), DatesText(r.figures())})
        if (!part.isEmpty())
            parts << part;
    return parts.join(QStringLiteral(" · "));
}
