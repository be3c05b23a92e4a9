#include "documents/protocolissue.h"
#include "documents/protocolbook.h"
#include "documents/reportmodel.h"
#include "documents/reportwriter.h"
#include "norms/verdicttext.h"
#include "session/valuetext.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
QJsonObject PointJson(const MeasurementPoint& p) {
    return {{QStringLiteral("number"), p.number},
            {QStringLiteral("description"), p.description},
            {QStringLiteral("height"), p.height}};
}

QByteArray SpansJson(const MeasurementRun& run) {
    QJsonArray spans;
    for (const PointAssignment& a : run.Assignments())
        spans.append(QJsonObject{
            {QStringLiteral("rows"), a.rows == PointAssignment::Rows::Readings ? QStringLiteral("readings")
                                                                               : QStringLiteral("records")},
            {QStringLiteral("from"), a.from.dateText() + QLatin1Char(' ') + a.from.timeText()},
            {QStringLiteral("to"), a.to.dateText() + QLatin1Char(' ') + a.to.timeText()},
            {QStringLiteral("point"), PointJson(run.points().at(a.point))},
            {QStringLiteral("made"), a.made.dateText() + QLatin1Char(' ') + a.made.timeText()},
            {QStringLiteral("by"), a.by}});
    return QJsonDocument(spans).toJson(QJsonDocument::Compact);
}
} // namespace

ProtocolIssue IssueInputs(const ThcReport& report, const MeasurementRun& run, const QByteArray& normsText) {
    ProtocolIssue issue;
    issue.issued = report.made;
    issue.workplace = report.facts.workplaceText();
    issue.session = report.session;
    issue.data = report.data();
    issue.facts = QJsonDocument(report.facts.toJson()).toJson(QJsonDocument::Compact);
    issue.spans = SpansJson(run);
    issue.norms = normsText;
    // The values judged are fixed once taken; what they are is said by their count and the last one's
    // moment, and which point each is credited to by the spans.
    const RowStore& rows = run.rows(report.data());
    QCryptographicHash digest(QCryptographicHash::Sha1);
    digest.addData(issue.facts);
    digest.addData(issue.spans);
    digest.addData(issue.norms);
    digest.addData(QByteArray::number(report.session.value_or(-1)) + ' ' + QByteArray::number(int(issue.data)) +
                   ' ' + QByteArray::number(qulonglong(rows.size())) + ' ' +
                   QByteArray::number(rows.empty() ? 0 : qlonglong(rows.row(rows.size() - 1).at.seconds)));
    digest.addData(report.remarks.join(QLatin1Char('\n')).toUtf8());
    issue.inputs = QString::fromLatin1(digest.result().toHex());
    return issue;
}

std::vector<ProtocolIssue> IssuedFor(ProtocolBook& book, std::optional<std::int64_t> session, DataKind data) {
    std::vector<ProtocolIssue> found;
    if (!session || !book.Register())
        return found;
    if (const auto all = book.Register()->Issued(nullptr))
        for (const ProtocolIssue& p : *all)
            if (p.session == session && p.data == data)
                found.push_back(p);
    return found;
}

std::optional<ProtocolIssue> IssuedFromSame(ProtocolBook& book, const ProtocolIssue& inputs) {
    const std::vector<ProtocolIssue> earlier = IssuedFor(book, inputs.session, inputs.data);
    for (auto it = earlier.rbegin(); it != earlier.rend(); ++it)
        if (!it->inputs.isEmpty() && it->inputs == inputs.inputs)
            return *it;
    return std::nullopt;
}

QString AgainQuestion(const ProtocolIssue& earlier) {
    return QStringLiteral("Протокол № %1 для этих данных уже выпущен %2 в %3 по тем же сведениям и значениям.\n"
                          "Второй протокол получит новый номер и заменит его.\nВыпустить ещё один?")
        .arg(earlier.number, earlier.issued.date().toString(QStringLiteral("dd.MM.yyyy")),
             earlier.issued.time().toString(QStringLiteral("HH:mm")));
}

QString IssuedText(const QString& number, const QString& pdf, const QString& odt) {
    return QStringLiteral("Протокол № %1 выпущен.\n\nPDF: %2\nODT: %3")
        .arg(number, QDir::toNativeSeparators(pdf), QDir::toNativeSeparators(odt));
}

namespace {
// Records the report's workplace in the register and names the last protocol of it from an earlier
// measurement (a protocol of the same session is the one replaced, not the previous).
void RecordWorkplace(ProtocolBook& book, PendingProtocol& p, QString* warning) {
    WorkplaceRegister* workplaces = book.Workplaces();
    std::vector<MeasurementPoint> points;
    for (const ThcPointFigures& f : p.report.figures().points)
        points.push_back(p.report.points.at(f.point));
    const std::optional<RegisteredWorkplace> workplace = WorkplaceOf(p.report.facts, points);
    if (!workplaces || !workplace)
        return;
    QString why;
    const std::optional<QString> id = workplaces->Record(*workplace, &why);
    if (!id) {
        if (warning && warning->isEmpty())
            *warning = why;
        return;
    }
    p.issue.workplaceId = *id;
    if (!book.Register())
        return;
    const auto all = book.Register()->Issued(nullptr);
    if (!all)
        return;
    for (auto it = all->rbegin(); it != all->rend(); ++it)
        if (it->workplaceId == *id && !(p.report.session && it->session == p.report.session)) {
            p.report.previous = ThcReport::Previous{it->number, it->issued.date(), it->workClass};
            return;
        }
}
} // namespace

std::optional<PendingProtocol> TakeProtocolNumber(ProtocolBook& book, ThcReport report, const ProtocolIssue& inputs,
                                                  QString* refusal, QString* warning) {
    PendingProtocol p{std::move(report), inputs};
    p.issue.workClass = WorkClassText(p.report.assessment.workplace.workClass);
    RecordWorkplace(book, p, warning);
    const std::vector<ProtocolIssue> earlier = IssuedFor(book, p.report.session, p.report.data());
    p.report.replaces = earlier.empty() ? QString() : earlier.back().number;
    p.issue.replaces = p.report.replaces;
    p.issue.number = p.report.number.isEmpty() ? book.NextNumber(p.report.made.date()) : p.report.number;
    // The number is taken before the file is written and given back when it is not: no two protocols share
    // one, and a failed one uses none.
    if (!book.Take(p.issue, refusal, warning))
        return std::nullopt;
    p.report.number = p.issue.number;
    return p;
}

std::optional<IssuedProtocol> WriteProtocol(ProtocolBook& book, PendingProtocol& p, const QString& path,
                                            QString* why, QString* warning) {
    p.issue.file = QFileInfo(path).fileName();
    const ReportModel model = ComposeReport(p.report);
    if (!WriteReport(model, path, why)) {
        book.GiveBack(p.issue.number);
        return std::nullopt;
    }
    p.issue.document = model.toBytes();
    QString kept;
    book.Complete(p.issue, &kept);
    if (!kept.isEmpty() && warning && warning->isEmpty())
        *warning = kept;
    return IssuedProtocol{p.issue.number, p.issue.replaces, path, EditableCopyPath(path)};
}

std::optional<IssuedProtocol> IssueProtocol(ProtocolBook& book, ThcReport report, const ProtocolIssue& inputs,
                                            const QString& path, QString* why, QString* warning) {
    std::optional<PendingProtocol> pending = TakeProtocolNumber(book, std::move(report), inputs, why, warning);
    if (!pending)
        return std::nullopt;
    return WriteProtocol(book, *pending, path, why, warning);
}

bool ReprintProtocol(const ProtocolIssue& issued, const QString& path, QString* why) {
    const std::optional<ReportModel> model = ReportModel::FromBytes(issued.document);
    if (!model) {
        if (why)
            *why = QStringLiteral("в журнале нет текста протокола № %1").arg(issued.number);
        return false;
    }
    return WriteReport(*model, path, why);
}

std::vector<IssueCheck> ChecksBeforeIssue(const ThcReport& r, const Norms& norms) {
    std::vector<IssueCheck> checks;
    const SessionFacts& f = r.facts;
    const bool customer = !f.organisation.trimmed().isEmpty();
    const bool workplace = !f.workplace.trimmed().isEmpty() || !f.workplaceNumber.trimmed().isEmpty();
    if (!customer || !workplace) {
        const QString what = !customer && !workplace ? QStringLiteral("заказчик и рабочее место")
                             : !customer              ? QStringLiteral("заказчик")
                                                      : QStringLiteral("рабочее место");
        checks.push_back({QStringLiteral("Не указаны %1 (окно «Сведения о замере»).").arg(what),
                          QStringLiteral("Протокол выпущен без указания: %1.").arg(what)});
    }
    if (const QString expired = VerificationOnDaysText(f, r.assessment.terms); !expired.isEmpty())
        checks.push_back(
            {QStringLiteral("Срок поверки средства измерений истёк (%1): свидетельство № %2 действительно до "
                            "%3.")
                 .arg(expired, f.certificate.trimmed(), f.verifiedTo.toString(QStringLiteral("dd.MM.yyyy"))),
             QStringLiteral("Измерения выполнены средством измерений, срок поверки которого истёк (%1).")
                 .arg(expired)});
    std::size_t unnamed = 0;
    for (const ThcPointFigures& p : r.figures().points)
        if (r.points.at(p.point) == MeasurementPoint{})
            unnamed += p.count;
    if (unnamed > 0)
        checks.push_back(
            {QStringLiteral("Значений без точки измерения: %1 («Точка не указана»): точка не была применена в "
                            "«Сведения о замере» или не назначена записям логгера.")
                 .arg(unnamed),
             QStringLiteral("Значений, не отнесённых к точке измерения: %1.").arg(unnamed)});
    const AssessmentTerms& t = r.assessment.terms;
    if (std::any_of(t.norms.notInForce.begin(), t.norms.notInForce.end(), [](bool b) { return b; }))
        checks.push_back(
            {QStringLiteral("Нормы, действующие на день измерений %1, программе не известны: оценка будет дана по "
                            "таблицам, не действующим в этот день. Действующие нормы указываются в файле норм "
                            "лаборатории (%2 в папке настроек программы).")
                 .arg(DateText(t.day), NormsFileName),
             QStringLiteral("Оценка выполнена по таблицам норм, не действующим на день измерений %1.").arg(DateText(t.day))});
    if (!t.method.errorRh || !t.method.errorTv || !t.method.errorTsh)
        checks.push_back({QStringLiteral("Не указаны пределы допускаемой погрешности прибора по всем каналам (окно "
                                         "«Протокол»): расширенная неопределённость не будет указана, соответствие — "
                                         "по измеренному значению."),
                          QStringLiteral("Неопределённость измерений не оценена: не указаны пределы допускаемой "
                                         "погрешности прибора.")});
    for (std::size_t k = 0; k < f.instruments.size(); ++k) {
        const OtherInstrument& o = f.instruments[k];
        if (o.verifiedTo.isValid() && t.day.isValid() && o.verifiedTo < (t.lastDay.isValid() ? t.lastDay : t.day))
            checks.push_back({QStringLiteral("Срок поверки прибора %1 (%2) истёк %3.")
                                  .arg(k + 1)
                                  .arg(o.name, DateText(o.verifiedTo)),
                              QStringLiteral("Значения прибора %1 (%2) измерены после истечения срока его поверки (%3).")
                                  .arg(k + 1)
                                  .arg(o.name, DateText(o.verifiedTo))});
    }
    QStringList unnamedBy;
    for (const PointFacts& p : f.pointFacts)
        if ((p.airSpeed && p.airSpeedBy < 0) || (p.surface && p.surfaceBy < 0) || (p.irradiance && p.irradianceBy < 0))
            unnamedBy << p.point.text();
    if (!unnamedBy.isEmpty())
        checks.push_back({QStringLiteral("Не указан прибор для введённых значений (окно «Облучение и другие приборы»): "
                                         "%1.")
                              .arg(unnamedBy.join(QStringLiteral("; "))),
                          QStringLiteral("Прибор введённых значений не указан: %1.").arg(unnamedBy.join(QStringLiteral("; ")))});
    if (!norms.refused.isEmpty())
        checks.push_back({NormsRefusalText(norms),
                          QStringLiteral("Файл норм лаборатории не принят (%1); оценка выполнена по нормам, "
                                         "поставляемым с программой.")
                              .arg(norms.refused)});
    return checks;
}

QString IssueQuestion(const std::vector<IssueCheck>& checks) {
    if (checks.empty())
        return {};
    if (checks.size() == 1)
        return checks.front().question + QStringLiteral("\nВыпустить протокол?");
    QString text = QStringLiteral("Перед выпуском протокола:");
    for (const IssueCheck& check : checks)
        text += QStringLiteral("\n— ") + check.question;
    return text + QStringLiteral("\nВыпустить протокол?");
}
