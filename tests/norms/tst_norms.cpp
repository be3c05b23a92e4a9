// The norm tables as a data file: the shipped tables at their edges (each bound of the air temperature,
// the humidity's caps at 25–28 °С, each class bound, each time-of-stay row and between rows, both periods),
// the refusals of a broken file with its line, and a laboratory's copy that applies or is refused.
#include "norms/norms.h"
#include "norms/normsfile.h"
#include "norms/verdicttext.h"
#include <QTemporaryDir>
#include <QTest>

namespace {
std::int32_t T(double v) {
    return static_cast<std::int32_t>(v * 10 + (v < 0 ? -0.5 : 0.5));
}
std::size_t Cat(const QString& key) {
    return std::size_t(std::find(CategoryKeys().begin(), CategoryKeys().end(), key) - CategoryKeys().begin());
}
Period P(const QString& name) {
    return *PeriodOf(name);
}
// The number of the shipped text's first line that starts with `start`; 0 when none does.
int LineOf(const QString& start) {
    const QStringList lines = QString::fromUtf8(ShippedNormsText()).split(QLatin1Char('\n'));
    const auto at =
        std::find_if(lines.begin(), lines.end(), [&](const QString& l) { return l.startsWith(start); });
    return at == lines.end() ? 0 : int(at - lines.begin()) + 1;
}
// The shipped text with that line replaced, or taken out for a null `by`.
QByteArray Mutated(const QString& line, const QString& by) {
    QStringList lines = QString::fromUtf8(ShippedNormsText()).split(QLatin1Char('\n'));
    if (const int n = LineOf(line); n > 0 && by.isNull())
        lines.removeAt(n - 1);
    else if (n > 0)
        lines[n - 1] = by;
    return lines.join(QLatin1Char('\n')).toUtf8();
}
} // namespace

class TestNorms : public QObject {
    Q_OBJECT
private slots:
    void shippedTables() {
        const NormTables n = ShippedTables(QDate(2026, 12, 14));
        QCOMPARE(n.thc[Cat("IIб")], (TenthsRange{195, 239}));
        QCOMPARE(SourceText(ShippedTables(QDate(2005, 1, 1)).sources[NormTables::Optimal]),
                 QStringLiteral("СанПиН 2.2.4.548-96, таблица 1 (действует с 01.10.1996)"));
        QCOMPARE(n.stay.size(), std::size_t(14));
        QCOMPARE(n.humidityCaps.size(), std::size_t(4));
    }

    void airTemperature_data() {
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("category");
        QTest::addColumn<double>("air");
        QTest::addColumn<QString>("verdict");
        const auto row = [](const char* p, const char* c, double air, const char* verdict) {
            QTest::addRow("%s %s %.1f", p, c, air)
                << QString::fromUtf8(p) << QString::fromUtf8(c) << air << QString::fromUtf8(verdict);
        };
        row("холодный", "Iа", 19.9, "ниже допустимых на 0,1 °С");
        row("холодный", "Iа", 20.0, "допустимые");
        row("холодный", "Iа", 21.9, "допустимые");
        row("холодный", "Iа", 22.0, "оптимальные");
        row("холодный", "Iа", 24.0, "оптимальные");
        row("холодный", "Iа", 24.1, "допустимые");
        row("холодный", "Iа", 25.0, "допустимые");
        row("холодный", "Iа", 26.2, "выше допустимых на 1,2 °С");
        row("холодный", "III", 12.9, "ниже допустимых на 0,1 °С");
        row("холодный", "III", 21.1, "выше допустимых на 0,1 °С");
        row("тёплый", "Iа", 28.0, "допустимые");
        row("тёплый", "Iа", 28.1, "выше допустимых на 0,1 °С");
        row("тёплый", "IIб", 18.9, "допустимые");
        row("тёплый", "III", 14.9, "ниже допустимых на 0,1 °С");
        row("тёплый", "III", 17.9, "допустимые"); // the printed table: 15,0–17,9 below the optimal 18–20
        row("тёплый", "III", 18.0, "оптимальные");
        row("тёплый", "III", 26.0, "допустимые");
        row("тёплый", "III", 26.1, "выше допустимых на 0,1 °С");
    }
    void airTemperature() {
        QFETCH(QString, period);
        QFETCH(QString, category);
        QFETCH(double, air);
        QFETCH(QString, verdict);
        QCOMPARE(BandText(JudgeAir(ShippedTables(), P(period), Cat(category), T(air)), QStringLiteral("°С")),
                 verdict);
    }

    void humidity_data() {
        QTest::addColumn<QString>("period");
        QTest::addColumn<double>("rh");
        QTest::addColumn<double>("air"); // below zero: no air temperature beside it
        QTest::addColumn<QString>("verdict");
        const auto row = [](const char* p, double rh, double air, const char* verdict) {
            QTest::addRow("%s RH %.1f at %.1f", p, rh, air)
                << QString::fromUtf8(p) << rh << air << QString::fromUtf8(verdict);
        };
        for (const char* p : {"тёплый", "холодный"}) {
            row(p, 14.9, 20, "ниже допустимых на 0,1 %");
            row(p, 15, 20, "допустимые");
            row(p, 40, 20, "оптимальные");
            row(p, 60, 20, "оптимальные");
            row(p, 60.1, 20, "допустимые");
            row(p, 75, 24.9, "допустимые");
            row(p, 75.1, 24.9, "выше допустимых на 0,1 %");
            row(p, 75, -1, "допустимые");
        }
        row("тёплый", 70, 25, "допустимые");
        row("тёплый", 70.1, 25, "выше допустимых на 0,1 %");
        row("тёплый", 65, 25.5, "допустимые"); // between 25 and 26 °С the stricter cap, 65 %
        row("тёплый", 65.1, 25.5, "выше допустимых на 0,1 %");
        row("тёплый", 65, 26, "допустимые");
        row("тёплый", 60, 27, "оптимальные");
        row("тёплый", 60.1, 27, "выше допустимых на 0,1 %");
        row("тёплый", 55, 28, "оптимальные");
        row("тёплый", 60, 28, "выше допустимых на 5 %");       // an optimal humidity, but above the cap
        row("холодный", 55.1, 31, "выше допустимых на 0,1 %"); // above the last row, its cap
    }
    void humidity() {
        QFETCH(QString, period);
        QFETCH(double, rh);
        QFETCH(double, air);
        QFETCH(QString, verdict);
        const std::optional<std::int32_t> beside = air < 0 ? std::nullopt : std::optional(T(air));
        QCOMPARE(BandText(JudgeHumidity(ShippedTables(), P(period), Cat("IIа"), T(rh), beside),
                          QStringLiteral("%")),
                 verdict);
    }

    void classes_data() {
        QTest::addColumn<QString>("category");
        QTest::addColumn<double>("thc");
        QTest::addColumn<QString>("workClass");
        const auto row = [](const char* c, double thc, const char* k) {
            QTest::addRow("%s %.1f", c, thc) << QString::fromUtf8(c) << thc << QString::fromUtf8(k);
        };
        row("Iа", 22.1, "не определяется"); // below the permissible THC: no heating microclimate
        row("Iа", 22.2, "2");
        const std::pair<const char*, std::array<double, 5>> bounds[] = {
            {"Iа", {26.4, 26.6, 27.4, 28.6, 31.0}},
            {"Iб", {25.8, 26.1, 26.9, 27.9, 30.3}},
            {"IIа", {25.1, 25.5, 26.2, 27.3, 29.9}},
            {"IIб", {23.9, 24.2, 25.0, 26.4, 29.1}},
            {"III", {21.8, 22.0, 23.4, 25.7, 27.9}}};
        const char* const classes[] = {"2", "3.1", "3.2", "3.3", "3.4", "4"};
        for (const auto& [c, b] : bounds)
            for (std::size_t k = 0; k < 5; ++k) {
                row(c, b[k], classes[k]);
                row(c, b[k] + 0.1, classes[k + 1]);
            }
    }
    void classes() {
        QFETCH(QString, category);
        QFETCH(double, thc);
        QFETCH(QString, workClass);
        QCOMPARE(WorkClassText(ClassByThc(ShippedTables(), Cat(category), T(thc))), workClass);
    }

    void timeOfStay_data() {
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("category");
        QTest::addColumn<double>("air");
        QTest::addColumn<QString>("stay");
        const auto row = [](const char* p, const char* c, double air, const char* stay) {
            QTest::addRow("%s %s %.1f", p, c, air)
                << QString::fromUtf8(p) << QString::fromUtf8(c) << air << QString::fromUtf8(stay);
        };
        // Every row of the table for a category of each column, and a value between each two rows (in the
        // cold period, whose permissible values all lie below the table).
        const char* const columns[] = {"Iб", "IIа", "III"};
        const double hours[][3] = {{1, 0, 0},   {2, 0, 0},     {2.5, 1, 0}, {3, 2, 0},   {4, 2.5, 1},
                                   {5, 3, 2},   {5.5, 4, 2.5}, {6, 5, 3},   {7, 5.5, 4}, {8, 6, 5},
                                   {0, 7, 5.5}, {0, 8, 6},     {0, 0, 7},   {0, 0, 8}};
        for (int r = 0; r < 14; ++r)
            for (int c = 0; c < 3; ++c)
                if (hours[r][c] > 0) {
                    const double air = 32.5 - 0.5 * r;
                    const QByteArray h = QStringLiteral("не более %1 ч")
                                             .arg(QString::number(hours[r][c]).replace('.', ','))
                                             .toUtf8();
                    row("холодный", columns[c], air, h.constData());
                    row("холодный", columns[c], air - 0.4, h.constData()); // below the row, the stricter time
                }
        row("тёплый", "Iа", 28.0, "не ограничено"); // the permissible upper bound, the table's 8 h
        row("тёплый", "Iа", 28.1, "не более 7 ч");
        row("тёплый", "Iа", 32.6, "не установлено таблицей (tв выше 32,5 °С)");
        row("тёплый", "IIб", 27.0, "не ограничено");
        row("тёплый", "IIб", 31.6, "не установлено таблицей (tв выше 31,5 °С)");
        row("тёплый", "III", 26.0, "не ограничено");
        row("тёплый", "III", 30.6, "не установлено таблицей (tв выше 30,5 °С)");
        row("холодный", "Iа", 25.0, "не ограничено");
        row("холодный", "Iа", 25.1, "не более 8 ч"); // above the cold period's bound, below the table
        row("холодный", "III", 21.1, "не более 8 ч");
    }
    void timeOfStay() {
        QFETCH(QString, period);
        QFETCH(QString, category);
        QFETCH(double, air);
        QFETCH(QString, stay);
        QCOMPARE(StayText(StayOf(ShippedTables(), P(period), Cat(category), T(air))), stay);
    }

    void refusals_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("error");
        const auto mutated = [](const char* name, const char* line, const char* by, const QString& error) {
            QTest::addRow("%s", name)
                << Mutated(QString::fromUtf8(line), QString::fromUtf8(by))
                << QStringLiteral("строка %1: %2").arg(LineOf(QString::fromUtf8(line))).arg(error);
        };
        mutated("letter in a number", "холодный    Iб         21,0", "холодный Iб 21,0 23,O 40 60",
                "«23,O» не число (одна цифра после запятой, не больше)");
        mutated("two decimals", "Iа           22,2", "Iа 22,25 26,4",
                "«22,25» не число (одна цифра после запятой, не больше)");
        mutated("Latin a", "Iб           21,5", "Ib 21,5 25,8",
                "«Ib» не категория работ (Iа, Iб, IIа, IIб, III: латинская I, русские а и б)");
        mutated(
            "a column short", "IIа          25,1", "IIа 25,1 25,5 26,2 27,3",
            "в строке таблицы [классы условий труда] нужно 6: категория и верхние границы классов 2, 3.1, "
            "3.2, 3.3, 3.4; в ней 5");
        mutated("a row twice", "тёплый      Iб         20,0", "тёплый Iа 21,0 22,9 25,1 28,0 15 75",
                QStringLiteral("строка «тёплый Iа» уже была (строка %1)")
                    .arg(LineOf(QStringLiteral("тёплый      Iа         21,0"))));
        mutated("a range upside down", "Iа           22,2", "Iа 26,4 22,2",
                "диапазон 26,4–22,2 начинается выше, чем кончается");
        mutated("classes not rising", "IIб          23,9", "IIб 23,9 24,2 24,2 26,4 29,1",
                "границы классов не возрастают: 24,2 после 24,2");
        mutated("humidity above 100", "холодный    III        13,0",
                "холодный III 13,0 15,9 18,1 21,0 15 105", "влажность выше 100 %");
        mutated("no such date", "действует с = 01.01.2017", "действует с = 31.02.2017",
                "«31.02.2017» не дата ДД.ММ.ГГГГ");
        mutated("unknown field", "примечание = те же величины: СанПиН 2.2.4.3483-17", "страница = 5",
                "неизвестное поле «страница» (бывают «документ», «таблица», «действует с», «действует по», "
                "«примечание», «сверено»)");
        QStringList known;
        for (int t = 0; t < NormTables::TableCount; ++t)
            known << TableName(NormTables::Table(t));
        mutated("unknown table", "[предельная влажность]", "[влажность]",
                "неизвестная таблица [влажность]; бывают " + known.join(QStringLiteral(", ")));
        mutated("confirmed neither yes nor no", "сверено = нет", "сверено = может",
                "«сверено» бывает «да» или «нет», а не «может»");
        mutated("stay of no hours", "32,0       2", "32,0 0 - -", "время 0 ч не от 0,1 до 24 ч");

        // Incomplete tables are refused at their own first line.
        const auto missing = [](const char* name, const char* line, const char* table, const char* error) {
            QTest::addRow("%s", name) << Mutated(QString::fromUtf8(line), QString())
                                      << QStringLiteral("строка %1: в таблице %2 %3")
                                             .arg(LineOf(QString::fromUtf8(table)))
                                             .arg(QString::fromUtf8(table), QString::fromUtf8(error));
        };
        missing("a row missing", "тёплый      IIб        16,0", "[допустимые величины]",
                "нет строки «тёплый IIб»");
        missing("no document", "документ = Р 2.2.2006-05", "[классы условий труда]", "нет поля «документ»");
        QByteArray noThc = ShippedNormsText();
        for (qsizetype from; (from = noThc.indexOf("[ТНС-индекс]")) >= 0;)
            noThc.remove(from, noThc.indexOf("\n\n", from) - from);
        QTest::addRow("a table missing")
            << noThc
            << QStringLiteral("в файле нет таблицы [ТНС-индекс] (файл кончается строкой %1)")
                   .arg(noThc.count('\n'));
        QTest::addRow("empty") << QByteArray() << QStringLiteral("строка 1: нет строки «название = ...»");
        QTest::addRow("not UTF-8") << QByteArray("название = \xcd\xee\xf0\xec\xfb\n")
                                   << QStringLiteral("строка 1: текст не в кодировке UTF-8");
    }
    // Versions of one table may not apply on the same days, nor end before they begin.
    void datesThatCannotBe_data() {
        QTest::addColumn<QString>("until");
        QTest::addColumn<QString>("error");
        QTest::newRow("overlapping the next") << "01.03.2021" << "действует в те же дни, что и её строки выше";
        QTest::newRow("ending before it begins") << "31.12.2016" << "«действует по» раньше, чем «действует с»";
    }
    void datesThatCannotBe() {
        QFETCH(QString, until);
        QFETCH(QString, error);
        QString text = QString::fromUtf8(ShippedNormsText());
        const qsizetype at = text.indexOf(QStringLiteral("документ = СанПиН 2.2.4.3359-16\nтаблица = таблица 2.4"));
        const qsizetype end = text.indexOf(QStringLiteral("действует по = 28.02.2021"), at);
        text.replace(end, 25, QStringLiteral("действует по = ") + until);
        QString said;
        QVERIFY(!ReadNorms(text.toUtf8(), &said));
        QVERIFY2(said.contains(error), qPrintable(said));
    }

    // The tables of a day are the versions in force on it; where none is, the latest before it, marked; the
    // optional tables come as the file gives them.
    void theTablesOfADay_data() {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("optimal"); // the document of the optimal values
        QTest::addColumn<QString>("thc");
        QTest::addColumn<bool>("thcInForce");
        QTest::addColumn<bool>("thcConfirmed");
        QTest::newRow("2010") << QDate(2010, 6, 1) << "СанПиН 2.2.4.548-96"
                              << "СанПиН 2.2.4.548-96" << true << false;
        QTest::newRow("before the first table") << QDate(1990, 6, 1) << "СанПиН 2.2.4.548-96"
                                                << "СанПиН 2.2.4.548-96" << false << false;
        QTest::newRow("first day of 3359-16") << QDate(2017, 1, 1) << "СанПиН 2.2.4.3359-16"
                                              << "СанПиН 2.2.4.3359-16" << true << true;
        QTest::newRow("last day of 3359-16") << QDate(2021, 2, 28) << "СанПиН 2.2.4.3359-16"
                                             << "СанПиН 2.2.4.3359-16" << true << true;
        QTest::newRow("today") << QDate(2026, 12, 14) << "СанПиН 1.2.3685-21"
                               << "СанПиН 1.2.3685-21" << true << false;
        QTest::newRow("after the last end") << QDate(2027, 3, 1) << "СанПиН 1.2.3685-21"
                                            << "СанПиН 1.2.3685-21" << false << false;
    }
    void theTablesOfADay() {
        QFETCH(QDate, day);
        QFETCH(QString, optimal);
        QFETCH(QString, thc);
        QFETCH(bool, thcInForce);
        QFETCH(bool, thcConfirmed);
        const NormTables n = ShippedTables(day);
        QCOMPARE(n.sources[NormTables::Optimal].document, optimal);
        QCOMPARE(n.sources[NormTables::Thc].document, thc);
        QCOMPARE(!n.notInForce[NormTables::Thc], thcInForce);
        QCOMPARE(n.sources[NormTables::Thc].confirmed, thcConfirmed);
        QCOMPARE(n.thc[Cat("IIб")], (TenthsRange{195, 239})); // the same values in every version
        QVERIFY(n.has(NormTables::Irradiance) && n.has(NormTables::Differences) && !n.has(NormTables::ColdStay));
        QCOMPARE(n.irradiance.size(), std::size_t{4});
        QCOMPARE(n.irradiance[3].limit, 1400);
        QCOMPARE(n.permissibleDifferences[Cat("III")].horizontal, 60);
        QCOMPARE(n.coolingBounds[Cat("Iб")]->front(), 190);
        QVERIFY(!n.coolingBounds[Cat("IIа")]); // not given: no class of a cooling microclimate for it
    }

    void refusals() {
        QFETCH(QByteArray, text);
        QFETCH(QString, error);
        QString said;
        QVERIFY(!ReadNorms(text, &said));
        QCOMPARE(said, error);
    }

    // A laboratory's copy applies and is named; a broken one is refused with its line, and the shipped
    // tables apply.
    void laboratoryCopy() {
        QTemporaryDir dir;
        const QString path = dir.filePath(NormsFileName);
        QCOMPARE(LoadNorms(path).book, ShippedNorms()); // none there
        QVERIFY(LoadNorms(path).refused.isEmpty());
        QByteArray own = ShippedNormsText();
        own.replace("Нормы, поставляемые с программой Zevadav", "Нормы лаборатории ООО «Термолаб»");
        own.replace("Iа           22,2  26,4", "Iа           22,2  25,0");
        const auto write = [&] {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(own) == own.size());
        };
        write();
        const Norms lab = LoadNorms(path);
        QCOMPARE(lab.On().thc[0], (TenthsRange{222, 250}));
        QCOMPARE(
            NormsOriginText(lab),
            QStringLiteral("Нормы лаборатории ООО «Термолаб» (файл %1)").arg(QDir::toNativeSeparators(path)));
        own.replace("IIа          25,1", "IIа          25,x");
        write();
        const Norms refused = LoadNorms(path);
        QCOMPARE(refused.book, ShippedNorms());
        QVERIFY(refused.file.isEmpty());
        QCOMPARE(
            NormsRefusalText(refused, path),
            QStringLiteral("Файл норм лаборатории %1 не принят: строка %2: «25,x» не число (одна цифра после "
                           "запятой, не больше). Действуют нормы, поставляемые с программой.")
                .arg(QDir::toNativeSeparators(path))
                .arg(LineOf(QStringLiteral("IIа          25,1"))));
    }
};

QTEST_GUILESS_MAIN(TestNorms)
#include "tst_norms.moc"
