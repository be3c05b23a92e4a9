#include "thcnorms.h"

// СанПиН 2.2.4.3359-16 "Санитарно-эпидемиологические требования к физическим факторам на рабочих местах",
// table 2.4 "Допустимые величины ТНС-индекса"; the same values stand in СанПиН 2.2.4.3483-17 (coal
// industry), table 2.3. Both were in force until 2021-03-01, when СанПиН 1.2.3685-21 replaced them; we
// have not been able to check its table, so the values are those last confirmed, and the source says so.
const std::array<ThcNorm, ThcCategoryCount>& ThcNorms() {
    static const std::array<ThcNorm, ThcCategoryCount> norms = {{
        {QStringLiteral("Iа (до 139 Вт)"), 222, 264},
        {QStringLiteral("Iб (140-174 Вт)"), 215, 258},
        {QStringLiteral("IIа (175-232 Вт)"), 205, 251},
        {QStringLiteral("IIб (233-290 Вт)"), 195, 239},
        {QStringLiteral("III (более 290 Вт)"), 180, 218},
    }};
    return norms;
}

QString ThcNormSource() {
    return QStringLiteral("СанПиН 2.2.4.3359-16, таблица 2.4 (те же величины: СанПиН 2.2.4.3483-17, "
                          "таблица 2.3); с 01.03.2021 действует СанПиН 1.2.3685-21, величины сверяйте с ним");
}

QString ThcAirSpeedNote() {
    return QStringLiteral(
        "Прибор не измеряет скорость движения воздуха: оценка верна, если она не более 0,6 м/с.");
}

QString ThcIrradianceWarning() {
    return QStringLiteral("W выше 1 200 Вт/м²: ТНС-индекс к этим условиям не применим.");
}
