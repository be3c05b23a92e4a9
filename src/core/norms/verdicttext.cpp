#include "norms/verdicttext.h"
#include "session/valuetext.h"

QString BandText(const Judged& judged, const QString& unit) {
    const QString distance = TenthsText(judged.distance, RussianUsage());
    switch (judged.band) {
    case NormBand::Optimal:
        return QStringLiteral("оптимальные");
    case NormBand::Permissible:
        return QStringLiteral("допустимые");
    case NormBand::Above:
        return QStringLiteral("выше допустимых на %1 %2").arg(distance, unit);
    case NormBand::Below:
        return QStringLiteral("ниже допустимых на %1 %2").arg(distance, unit);
    case NormBand::None:
        break;
    }
    return {};
}

QString WorkClassText(WorkClass c) {
    switch (c) {
    case WorkClass::C2:
        return QStringLiteral("2");
    case WorkClass::C31:
        return QStringLiteral("3.1");
    case WorkClass::C32:
        return QStringLiteral("3.2");
    case WorkClass::C33:
        return QStringLiteral("3.3");
    case WorkClass::C34:
        return QStringLiteral("3.4");
    case WorkClass::C4:
        return QStringLiteral("4");
    case WorkClass::None:
        break;
    }
    return QStringLiteral("не определяется");
}

QString StayText(const StayTime& stay) {
    switch (stay.kind) {
    case StayTime::Unlimited:
        break;
    case StayTime::Hours:
        return QStringLiteral("не более %1 ч").arg(TenthsText(stay.hours, RussianUsage()));
    case StayTime::BeyondTable:
        return QStringLiteral("не установлено таблицей (tв выше %1 °С)")
            .arg(TenthsText(stay.top, RussianUsage()));
    }
    return QStringLiteral("не ограничено");
}

QString RangeText(const TenthsRange& range) {
    return TenthsText(range.from, RussianUsage()) + QStringLiteral("–") +
           TenthsText(range.to, RussianUsage());
}

QString SourceText(const TableSource& source) {
    QString text = source.document;
    if (!source.table.isEmpty())
        text += QStringLiteral(", ") + source.table;
    if (source.since.isValid())
        text += QStringLiteral(" (действует с %1)").arg(source.since.toString(QStringLiteral("dd.MM.yyyy")));
    return text;
}
