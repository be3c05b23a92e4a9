#include "judgement/thcnorms.h"

ThcNorm ThcNormOf(const NormTables& norms, std::size_t category) {
    return {CategoryNames()[category], norms.thc[category].from, norms.thc[category].to};
}

QString ThcAirSpeedNote() {
    return QStringLiteral(
        "Прибор не измеряет скорость движения воздуха: оценка верна, если она не более 0,6 м/с.");
}

QString ThcIrradianceWarning() {
    return QStringLiteral("W выше 1 200 Вт/м²: ТНС-индекс к этим условиям не применим.");
}
