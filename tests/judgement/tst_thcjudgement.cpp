// The assessment without a window: the norm table, the verdict at every category's bounds, the rounding
// of the mean, the shares, the values left out, the time-of-day range, both stores, W and the texts.
#include "judgement/thcjudgement.h"
#include "documents/thcchart.h"
#include "documents/protocolissue.h"
#include "documents/thcreport.h"
#include "session/measurementrun.h"
#include "readings.h"
#include <QTest>
#include <limits>

namespace {
constexpr float Inf = std::numeric_limits<float>::infinity();
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

std::vector<ThcSample> samplesOf(const std::vector<float>& thc, float w = 0) {
    std::vector<ThcSample> samples;
    for (std::size_t i = 0; i < thc.size(); ++i)
        samples.push_back({TestDay(std::int32_t(i)), thc[i], w});
    return samples;
}
std::vector<float> tenths(std::initializer_list<int> values) {
    std::vector<float> held;
    for (const int t : values)
        held.push_back(heldTenths(t));
    return held;
}
ThcNorm category(int index) {
    return ThcNormOf(ShippedTables(), std::size_t(index));
}
// The categories as the norm gives them: name, lowest and highest permissible value in tenths.
struct Band {
    const char* name;
    int low;
    int high;
};
constexpr Band Bands[] = {
    {"Iа", 222, 264}, {"Iб", 215, 258}, {"IIа", 205, 251}, {"IIб", 195, 239}, {"III", 180, 218}};
} // namespace

Q_DECLARE_METATYPE(std::vector<float>)

class TestThcJudgement : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian)); }

    void normTable() {
        const QStringList expected = {
            QStringLiteral("I\u0430 (до 139 Вт)"), QStringLiteral("I\u0431 (140-174 Вт)"),
            QStringLiteral("II\u0430 (175-232 Вт)"), QStringLiteral("II\u0431 (233-290 Вт)"),
            QStringLiteral("III (более 290 Вт)")};
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(category(i).category, expected[i]);
            QCOMPARE(category(i).lowTenths, Bands[i].low);
            QCOMPARE(category(i).highTenths, Bands[i].high);
        }
        QCOMPARE(NormRangeText(category(0)),
                 QStringLiteral("Допустимые величины: 22,2\u201326,4 \u00b0\u0421"));
        QCOMPARE(NormRangeText(category(4)), QStringLiteral("Допустимые величины: 18–21,8 °С"));
        QCOMPARE(NormRangeText(category(0), QLocale::c()),
                 QStringLiteral("Допустимые величины: 22.2–26.4 °С"));
        QCOMPARE(ShippedTables(QDate(2020, 1, 1)).sources[NormTables::Thc].document,
                 QStringLiteral("СанПиН 2.2.4.3359-16"));
    }

    // A steady value just outside, on and just inside each bound of each category.
    void bandEdges_data() {
        QTest::addColumn<int>("category");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("verdict");
        QTest::addColumn<QString>("text");
        for (int c = 0; c < 5; ++c) {
            const Band& b = Bands[c];
            const auto row = [&](const char* where, int value, ThcVerdict v, const QString& text) {
                QTest::addRow("%s %s", b.name, where) << c << value << int(v) << text;
            };
            row("below low", b.low - 1, ThcVerdict::Below, "Ниже допустимых величин на 0,1 °С");
            row("on low", b.low, ThcVerdict::Within, "В пределах допустимых величин");
            row("above low", b.low + 1, ThcVerdict::Within, "В пределах допустимых величин");
            row("below high", b.high - 1, ThcVerdict::Within, "В пределах допустимых величин");
            row("on high", b.high, ThcVerdict::Within, "В пределах допустимых величин");
            row("above high", b.high + 1, ThcVerdict::Above, "Выше допустимых величин на 0,1 °С");
            row("far above", b.high + 123, ThcVerdict::Above, "Выше допустимых величин на 12,3 °С");
        }
    }
    void bandEdges() {
        QFETCH(int, category);
        QFETCH(int, value);
        QFETCH(int, verdict);
        QFETCH(QString, text);
        const ThcFigures f = JudgeThc(samplesOf(tenths({value, value, value})), ::category(category));
        QCOMPARE(int(f.verdict), verdict);
        QCOMPARE(VerdictText(f), text);
        QCOMPARE(f.meanTenths, value);
    }

    // The mean of the displayed values, rounded to tenths with ties to even, is what is judged.
    void meanAndDistance_data() {
        QTest::addColumn<std::vector<float>>("values");
        QTest::addColumn<int>("category");
        QTest::addColumn<QString>("mean");
        QTest::addColumn<QString>("text");
        QTest::addRow("32,2 in Iа") << std::vector<float>{32.2f} << 0 << "32,2"
                                    << "Выше допустимых величин на 5,8 °С";
        QTest::addRow("24,8 in Iа") << std::vector<float>{24.8f} << 0 << "24,8"
                                    << "В пределах допустимых величин";
        QTest::addRow("18 in Iа") << tenths({170, 190}) << 0 << "18"
                                  << "Ниже допустимых величин на 4,2 °С";
        QTest::addRow("40 in III") << tenths({400}) << 4 << "40"
                                   << "Выше допустимых величин на 18,2 °С";
        QTest::addRow("tie to even, down") << tenths({248, 249}) << 0 << "24,8"
                                           << "В пределах допустимых величин";
        QTest::addRow("tie to even, up") << tenths({249, 250}) << 0 << "25"
                                         << "В пределах допустимых величин";
        QTest::addRow("tie onto the bound") << tenths({264, 265}) << 0 << "26,4"
                                            << "В пределах допустимых величин";
        QTest::addRow("tie past the bound") << tenths({265, 266}) << 0 << "26,6"
                                            << "Выше допустимых величин на 0,2 °С";
        QTest::addRow("held 26.45 shows 26,5") << std::vector<float>{26.45f} << 0 << "26,5"
                                               << "Выше допустимых величин на 0,1 °С";
        QTest::addRow("held 26.44 shows 26,4") << std::vector<float>{26.44f} << 0 << "26,4"
                                               << "В пределах допустимых величин";
        QTest::addRow("mean of thirds") << tenths({200, 200, 201}) << 2 << "20"
                                        << "Ниже допустимых величин на 0,5 °С";
        QTest::addRow("below zero") << tenths({-101, -100}) << 4 << "-10"
                                    << "Ниже допустимых величин на 28 °С";
    }
    void meanAndDistance() {
        QFETCH(std::vector<float>, values);
        QFETCH(int, category);
        QFETCH(QString, mean);
        QFETCH(QString, text);
        const ThcFigures f = JudgeThc(samplesOf(values), ::category(category));
        QCOMPARE(TenthsText(f.meanTenths), mean);
        QCOMPARE(VerdictText(f), text);
    }

    void shares_data() {
        QTest::addColumn<std::vector<float>>("values");
        QTest::addColumn<QString>("above");
        QTest::addColumn<QString>("below");
        QTest::addColumn<QString>("min");
        QTest::addColumn<QString>("max");
        QTest::addRow("one of four each way") << tenths({200, 240, 250, 270}) << "25 %"
                                              << "25 %"
                                              << "20"
                                              << "27";
        QTest::addRow("bounds are inside") << tenths({222, 264}) << "0 %"
                                           << "0 %"
                                           << "22,2"
                                           << "26,4";
        QTest::addRow("one of three above") << tenths({265, 230, 230}) << "33,3 %"
                                            << "0 %"
                                            << "23"
                                            << "26,5";
        QTest::addRow("two of three below") << tenths({221, 100, 230}) << "0 %"
                                            << "66,7 %"
                                            << "10"
                                            << "23";
        QTest::addRow("all above") << tenths({300}) << "100 %"
                                   << "0 %"
                                   << "30"
                                   << "30";
    }
    void shares() {
        QFETCH(std::vector<float>, values);
        QFETCH(QString, above);
        QFETCH(QString, below);
        QFETCH(QString, min);
        QFETCH(QString, max);
        const ThcFigures f = JudgeThc(samplesOf(values), category(0));
        QCOMPARE(ShareText(f.above, f.counted()), above);
        QCOMPARE(ShareText(f.below, f.counted()), below);
        QCOMPARE(TenthsText(f.minTenths), min);
        QCOMPARE(TenthsText(f.maxTenths), max);
    }

    // Values that are no number or past the plausible bounds are counted apart and never averaged.
    void exclusions_data() {
        QTest::addColumn<std::vector<float>>("values");
        QTest::addColumn<int>("counted");
        QTest::addColumn<int>("excluded");
        QTest::addColumn<QString>("mean");
        QTest::addRow("no number") << std::vector<float>{24.0f, NaN, 26.0f} << 2 << 1 << "25";
        QTest::addRow("infinite") << std::vector<float>{Inf, 24.0f, -Inf} << 1 << 2 << "24";
        QTest::addRow("huge") << std::vector<float>{1e30f, 24.0f, -1e30f} << 1 << 2 << "24";
        QTest::addRow("on the bounds") << tenths({1000, -500}) << 2 << 0 << "25";
        QTest::addRow("past the bounds") << tenths({1001, 240, -501}) << 1 << 2 << "24";
        QTest::addRow("100.04 shows 100") << std::vector<float>{100.04f} << 1 << 0 << "100";
        QTest::addRow("all excluded") << std::vector<float>{NaN, 200.0f} << 0 << 2 << "";
    }
    void exclusions() {
        QFETCH(std::vector<float>, values);
        QFETCH(int, counted);
        QFETCH(int, excluded);
        QFETCH(QString, mean);
        const ThcFigures f = JudgeThc(samplesOf(values), category(0));
        QCOMPARE(int(f.counted()), counted);
        QCOMPARE(int(f.excluded), excluded);
        QCOMPARE(f.counted() ? TenthsText(f.meanTenths) : QString(), mean);
        QCOMPARE(f.verdict == ThcVerdict::None, counted == 0);
    }

    // A reading the meter cannot have measured (RH 200 %, tш past 160 °С, the "no measurement" of RH and tв
    // both 0) is not judged: five readings of THC 19,0 stay 3,2 °С below the lightest work's range
    // whatever such readings come between them, and those are named by their time.
    void readingsTheMeterCannotHaveMeasured_data() {
        QTest::addColumn<QList<QList<float>>>("extra"); // RH, tв, tш, THC of readings among the five
        QTest::addColumn<QString>("excluded");
        QTest::newRow("five readings") << QList<QList<float>>{} << "Исключено 0 значений";
        QTest::newRow("RH 200 % and no measurement") << QList<QList<float>>{{200, 30, 30, 40}, {0, 0, 25, 0}}
                                                     << "Исключено 2 значения: 09:14:05, 09:14:08";
        QTest::newRow("tш past 160") << QList<QList<float>>{{45, 30, 160.1f, 60}}
                                     << "Исключено 1 значение: 09:14:05";
        QTest::newRow("dry air is a measurement")
            << QList<QList<float>>{{0, 12, 20, 19}} << "Исключено 0 значений";
    }
    void readingsTheMeterCannotHaveMeasured() {
        QFETCH(QList<QList<float>>, extra);
        QFETCH(QString, excluded);
        ReadingStore store;
        auto add = [&](float rh, float tv, float tsh, float thc) {
            Reading r;
            r.at = TestDay(9 * 3600 + 14 * 60 + 2 + 3 * std::int32_t(store.size()));
            r.held.fill(20);
            r.held[Reading::RH] = rh, r.held[Reading::Tv] = tv, r.held[Reading::Tsh] = tsh;
            r.held[Reading::THC] = thc;
            store.append(r);
        };
        add(45, 20, 20, 19);
        for (const QList<float>& e : extra)
            add(e[0], e[1], e[2], e[3]);
        for (int i = 0; i < 4; ++i)
            add(45, 20, 20, 19);
        const ThcFigures f = JudgeThc(Samples(store), category(0));
        const QLocale russian(QLocale::Russian, QLocale::Russia);
        QCOMPARE(VerdictText(f, russian), QStringLiteral("Ниже допустимых величин на 3,2 °С"));
        QCOMPARE(ExcludedText(f, DataKind::Live), excluded);
        QCOMPARE(f.counted() + f.excluded, store.size());
    }

    // The mean over time: each value weighs the time until the next one; a gap longer than three
    // intervals weighs one interval; values sharing a time share its span.
    void timeWeightedMean_data() {
        QTest::addColumn<QList<int>>("seconds");
        QTest::addColumn<QList<int>>("tenths");
        QTest::addColumn<QString>("mean");
        QTest::newRow("even samples") << QList<int>{0, 3, 6, 9} << QList<int>{200, 210, 220, 230} << "21,5";
        QTest::newRow("uneven samples")
            << QList<int>{0, 3, 6, 9, 10} << QList<int>{200, 200, 200, 300, 300} << "23,1";
        // Without the rule 20 would weigh 993 s at 7 s and the mean would be about 20.
        QTest::newRow("a gap") << QList<int>{0, 3, 4, 7, 1000} << QList<int>{200, 300, 300, 200, 200}
                               << "23,1";
        QTest::newRow("one sample") << QList<int>{5} << QList<int>{253} << "25,3";
        QTest::newRow("four to a minute")
            << QList<int>{0, 0, 0, 0, 60} << QList<int>{200, 200, 300, 300, 200} << "22,5";
    }
    void timeWeightedMean() {
        QFETCH(QList<int>, seconds);
        QFETCH(QList<int>, tenths);
        QFETCH(QString, mean);
        std::vector<ThcSample> samples;
        for (qsizetype i = 0; i < seconds.size(); ++i)
            samples.push_back({TestDay(seconds[i]), heldTenths(tenths[i]), 0});
        QCOMPARE(TenthsText(JudgeThc(samples, category(0)).meanTenths), mean);
    }

    // Readings 10 s apart with a pause of 30 s after the third, whose value then counts three times; the
    // computer's clock set meanwhile (the wall clock moved by shift after the third reading) changes no
    // weight: the readings are spaced by their steady times. Readings kept without one are spaced by their
    // wall times, as before.
    void aClockSetMeanwhileChangesNoWeight_data() {
        QTest::addColumn<int>("shift");
        QTest::addColumn<bool>("steady");
        QTest::addColumn<QString>("mean");
        QTest::newRow("the clock untouched") << 0 << true << "28,6";
        QTest::newRow("set back an hour") << -3600 << true << "28,6";
        QTest::newRow("set forward an hour") << 3600 << true << "28,6";
        QTest::newRow("set back twenty seconds") << -20 << true << "28,6";
        QTest::newRow("kept without steady times") << 0 << false << "28,6";
    }
    void aClockSetMeanwhileChangesNoWeight() {
        QFETCH(int, shift);
        QFETCH(bool, steady);
        QFETCH(QString, mean);
        ReadingStore store;
        const int seconds[] = {0, 10, 20, 50, 60};
        const int values[] = {200, 200, 400, 200, 200};
        for (int i = 0; i < 5; ++i) {
            Reading r;
            r.at = TestDay(seconds[i] + (i >= 3 ? shift : 0));
            r.steadyMs = steady ? 1000 * seconds[i] : HeldRow::NoSteady;
            r.held.fill(heldTenths(values[i]));
            store.append(r);
        }
        const ThcFigures f = JudgeThc(Samples(store), category(0));
        QCOMPARE(f.counted(), std::size_t(5));
        QCOMPARE(TenthsText(f.meanTenths), mean);
        QCOMPARE(TenthsText(f.points.front().meanTenths), mean);
    }

    // Each point and height has its figures; the workplace's verdict is its worst point's.
    void pointsAndHeightsGrouped() {
        std::vector<ThcSample> samples;
        for (int i = 0; i < 12; ++i) // points 1 and 2 taken in turn, a third once at the end
            samples.push_back(
                {TestDay(3 * i), i % 2 ? 30.0f : 24.0f, 0, true, std::uint16_t(1 + i % 2), 20, 45});
        samples.push_back({TestDay(36), 20.0f, 0, true, 3, 18, 50});
        const ThcFigures f = JudgeThc(samples, category(0));
        QCOMPARE(f.points.size(), std::size_t(3));
        QCOMPARE(f.points[0].point, 1);
        QCOMPARE(f.points[0].count, std::size_t(6));
        QCOMPARE(TenthsText(f.points[0].meanTenths), QStringLiteral("24"));
        QCOMPARE(f.points[0].verdict, ThcVerdict::Within);
        QCOMPARE(TenthsText(f.points[1].meanTenths), QStringLiteral("30"));
        QCOMPARE(f.points[1].verdict, ThcVerdict::Above);
        QCOMPARE(f.points[2].verdict, ThcVerdict::Below);
        QCOMPARE(TenthsText(*f.points[2].meanRhTenths), QStringLiteral("50"));
        // 30 is 3,6 above 26,4; 20 is 2,2 below 22,2: the workplace is judged by the farther.
        QCOMPARE(f.workplaceVerdict, ThcVerdict::Above);
        QCOMPARE(f.worstPoint, 2);
        QCOMPARE(VerdictText(f.workplaceVerdict, f.workplaceDistanceTenths),
                 QStringLiteral("Выше допустимых величин на 3,6 °С"));
    }

    // Downloaded records carry no point: judged as one group "Точка не указана", never mixed into a
    // point; a span credited to a point afterwards makes its own group, and a point left with no value
    // is gone from the figures.
    void recordsAreGroupedByThePointsTheirSpansAreGiven_data() {
        QTest::addColumn<QList<int>>("spans"); // pairs of minutes credited to point 1, then point 2
        QTest::addColumn<QString>("groups");   // point: count, in the order first met
        QTest::newRow("none given") << QList<int>{} << "Точка не указана: 6";
        QTest::newRow("a span to point 1") << QList<int>{0, 2} << "Точка 1, 1,5 м: 3; Точка не указана: 3";
        QTest::newRow("the rest to point 2")
            << QList<int>{0, 2, 3, 5} << "Точка 1, 1,5 м: 3; Точка 2, 1,0 м: 3";
        QTest::newRow("point 2 moved over point 1") << QList<int>{0, 2, 0, 5} << "Точка 2, 1,0 м: 6";
    }
    void recordsAreGroupedByThePointsTheirSpansAreGiven() {
        QFETCH(QList<int>, spans);
        QFETCH(QString, groups);
        MeasurementRun run; // the point in force while downloading does not count for records
        run.SetPoint({QStringLiteral("7"), {}, {}});
        run.BeginDownload();
        for (int minute = 0; minute < 6; ++minute)
            run.AddRecord(loggerEntryOfTenths(10 * (minute + 1), {9, minute, 13, 12, 26},
                                              {240, 0, 450, 200, 220, 0, 0, 0, 10}));
        const MeasurementPoint points[] = {{"1", "", "1,5 м"}, {"2", "", "1,0 м"}};
        for (qsizetype i = 0; i + 1 < spans.size(); i += 2)
            run.Assign({PointAssignment::Rows::Records, Moment::FromCivil(2026, 12, 13, 9, spans[i]),
                        Moment::FromCivil(2026, 12, 13, 9, spans[i + 1]), run.PointIndex(points[i / 2]),
                        Moment(), QStringLiteral("тест")});
        QStringList seen;
        for (const ThcPointFigures& p : JudgeThc(Samples(run.logger()), category(0)).points)
            seen << QStringLiteral("%1: %2").arg(run.points().at(p.point).text()).arg(p.count);
        QCOMPARE(seen.join(QStringLiteral("; ")), groups);
    }

    void nothingToJudge() {
        const ThcFigures f = JudgeThc({}, category(0));
        QCOMPARE(f.counted(), std::size_t(0));
        QCOMPARE(f.verdict, ThcVerdict::None);
        QVERIFY(VerdictText(f).isEmpty());
        QCOMPARE(ShareText(0, 0), QStringLiteral("0 %"));
        QVERIFY(!f.maxWTenths);
        QVERIFY(!IrradianceTooHigh(f));
    }

    void timeOfDayRange_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("second");
        QTest::addColumn<bool>("inside");
        QTest::addRow("before the day range") << 8 * 3600 << 17 * 3600 + 59 << 8 * 3600 - 1 << false;
        QTest::addRow("at its start") << 8 * 3600 << 17 * 3600 + 59 << 8 * 3600 << true;
        QTest::addRow("at its end") << 8 * 3600 << 17 * 3600 + 59 << 17 * 3600 + 59 << true;
        QTest::addRow("after it") << 8 * 3600 << 17 * 3600 + 59 << 17 * 3600 + 60 << false;
        QTest::addRow("night, late") << 22 * 3600 << 6 * 3600 << 23 * 3600 << true;
        QTest::addRow("night, early") << 22 * 3600 << 6 * 3600 << 3600 << true;
        QTest::addRow("night, midday") << 22 * 3600 << 6 * 3600 << 12 * 3600 << false;
    }
    void timeOfDayRange() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, second);
        QFETCH(bool, inside);
        QCOMPARE((TimeOfDayRange{from, to}.contains(second)), inside);
    }

    void rangeSelectsValues() {
        // 07:00 far above, 09:00 and 16:00 within, 18:00 far below: the day shift sees only the middle.
        std::vector<ThcSample> s = {{TestDay(7 * 3600), 40.0f, 0},
                                    {TestDay(9 * 3600), 24.0f, 0},
                                    {TestDay(16 * 3600), 25.0f, 0},
                                    {TestDay(18 * 3600), 10.0f, 0}};
        const ThcFigures day = JudgeThc(s, category(0), TimeOfDayRange{8 * 3600, 17 * 3600});
        QCOMPARE(day.inRange, std::size_t(2));
        QCOMPARE(TenthsText(day.meanTenths), QStringLiteral("24,5"));
        QCOMPARE(day.verdict, ThcVerdict::Within);
        const ThcFigures none = JudgeThc(s, category(0), TimeOfDayRange{19 * 3600, 20 * 3600});
        QCOMPARE(none.inRange, std::size_t(0));
        QCOMPARE(none.verdict, ThcVerdict::None);
    }

    void liveReadingsPassMidnight() {
        ReadingStore store;
        for (const int second : {86398, 86399, 86400, 86401}) {
            Reading r;
            r.at = TestDay(second);
            r.held[Reading::THC] = 24.0f;
            r.held[Reading::RH] = 45, r.held[Reading::Tv] = 20, r.held[Reading::Tsh] = 22; // a measurement
            store.append(r);
        }
        const ThcFigures f = JudgeThc(Samples(store), category(0), {}, true);
        QCOMPARE(SampleTimeText(DataKind::Live, f.first), QStringLiteral("23:59:58"));
        QCOMPARE(SampleTimeText(DataKind::Live, f.last), QStringLiteral("00:00:01"));
        QCOMPARE(f.series.size(), std::size_t(4));
        QVERIFY(f.series.front().at < f.series.back().at);
    }

    // Every record of every download counts; they are put in stamp order whatever order they came in.
    void loggerRecordsOfSeveralDownloads() {
        LoggerStore store;
        int address = 0;
        const auto record = [&](int day, int hour, int minute, float thc) {
            LoggerEntry e;
            e.address = address += 10;
            e.SetStamp(minute, hour, 26, 3, day);
            e.held[Reading::THC] = thc;
            e.held[Reading::RH] = 45, e.held[Reading::Tv] = 20, e.held[Reading::Tsh] = 22; // a measurement
            e.held[Reading::W] = 10;
            store.append(e);
        };
        store.BeginDownload();
        record(14, 10, 5, 30.0f);
        record(14, 9, 7, 20.0f);
        store.BeginDownload();
        record(13, 23, 50, 26.0f);
        record(14, 10, 5, NaN);
        const std::vector<ThcSample> samples = Samples(store);
        QCOMPARE(samples.size(), std::size_t(4));
        const ThcFigures f = JudgeThc(samples, category(0), {}, true);
        QCOMPARE(f.counted(), std::size_t(3));
        QCOMPARE(f.excluded, std::size_t(1));
        QCOMPARE(TenthsText(f.meanTenths), QStringLiteral("25,3"));
        QCOMPARE(SampleTimeText(DataKind::Logger, f.first, true), QStringLiteral("13.03.2026 23:50"));
        QCOMPARE(SampleTimeText(DataKind::Logger, f.last, true), QStringLiteral("14.03.2026 10:05"));
        QCOMPARE(f.series[0].tenths, 260);
        QCOMPARE(f.series[1].tenths, 200);
        QCOMPARE(f.series[2].tenths, 300);
        // The time of day of a record is its stamp's: 23:50 is in the night, 9:07 and 10:05 are not.
        const ThcFigures night = JudgeThc(samples, category(0), TimeOfDayRange{22 * 3600, 6 * 3600});
        QCOMPARE(night.counted(), std::size_t(1));
    }

    // The globe's minutes after a point is taken up are left out, each time a point is taken up again, and
    // kept with the chart as the spans it shades: readings every 10 s, points given as "A 0-170" (seconds).
    void settlingIsLeftOut_data() {
        QTest::addColumn<int>("settleSeconds");
        QTest::addColumn<QStringList>("stays");
        QTest::addColumn<int>("settling");
        QTest::addColumn<int>("spans");
        QTest::addColumn<int>("meanOfA"); // tenths; THC of A rises 0,1 °С every reading
        QTest::newRow("none left out") << 0 << QStringList{"0 0-170"} << 0 << 0 << 258; // 25,0 ... 26,7
        QTest::newRow("a minute at one point") << 60 << QStringList{"0 0-170"} << 6 << 1 << 262; // 25,6 ... 26,7
        QTest::newRow("each point, and A again") << 60 << QStringList{"0 0-170", "1 180-350", "0 360-530"} << 18 << 3
                                                 << 262;
        QTest::newRow("a stay shorter than the settling counts nothing")
            << 60 << QStringList{"0 0-30", "1 40-200"} << 10 << 2 << 0;
    }
    void settlingIsLeftOut() {
        QFETCH(int, settleSeconds);
        QFETCH(QStringList, stays);
        QFETCH(int, settling);
        QFETCH(int, spans);
        QFETCH(int, meanOfA);
        std::vector<ThcSample> samples;
        for (const QString& stay : stays) {
            const std::uint16_t point = stay.section(' ', 0, 0).toUShort();
            const int from = stay.section(' ', 1).section('-', 0, 0).toInt(), to = stay.section('-', 1).toInt();
            for (int t = from; t <= to; t += 10)
                samples.push_back({TestDay(8 * 3600 + t), heldTenths(250 + (t - from) / 10), 0, true, point});
        }
        PointList names;
        names.intern({QStringLiteral("A"), {}, QStringLiteral("1,5 м")});
        names.intern({QStringLiteral("B"), {}, QStringLiteral("1,5 м")});
        const ThcFigures f = JudgeThc(samples, category(0), {}, true, settleSeconds);
        QCOMPARE(int(f.settling), settling);
        QCOMPARE(int(f.settlingSpans.size()), spans);
        QCOMPARE(int(f.counted()), int(samples.size()) - settling);
        const auto a = std::find_if(f.points.begin(), f.points.end(), [](const ThcPointFigures& p) { return p.point == 0; });
        QCOMPARE(a != f.points.end() ? a->meanTenths : 0, meanOfA);
        for (const ThcFigures::SeriesValue& v : f.series) // no settling value on the chart's lines
            for (const ThcFigures::Settling& span : f.settlingSpans)
                QVERIFY(v.at < span.from || span.to < v.at);
        const ThcChartData chart = ThcChartData::Of(f, category(0), names);
        QCOMPARE(int(chart.settling.size()), spans);
        QCOMPARE(ThcChartData::FromBytes(chart.toBytes()), std::optional(chart));
    }

    // The verification is judged on the days measured (13 and 14 March), never on the day the report is made
    // (a month later): expired before or during the measurement, the protocol says so and asks first.
    void verificationOnTheDaysMeasured_data() {
        QTest::addColumn<QDate>("verifiedTo");
        QTest::addColumn<QString>("said"); // empty: nothing
        QTest::newRow("valid through the measurement, expired by the report") << QDate(2026, 3, 20) << QString();
        QTest::newRow("its last day the last day measured") << QDate(2026, 3, 14) << QString();
        QTest::newRow("expired during") << QDate(2026, 3, 13) << "срок поверки истёк 13.03.2026, во время измерений";
        QTest::newRow("expired before") << QDate(2026, 3, 12) << "срок поверки истёк 12.03.2026, до измерений";
    }
    void verificationOnTheDaysMeasured() {
        QFETCH(QDate, verifiedTo);
        QFETCH(QString, said);
        MeasurementRun run;
        SessionFacts f;
        f.settleMinutes = 0;
        f.organisation = QStringLiteral("ООО «Литейщик»");
        f.workplace = QStringLiteral("Цех 1");
        f.certificate = QStringLiteral("С-1");
        f.verifiedTo = verifiedTo;
        run.SetFacts(f);
        run.SetPoint({QStringLiteral("1"), {}, QStringLiteral("1,5 м")});
        for (const int day : {13, 14}) {
            Reading r = readingOfTenths(0, {250, 0, 450, 240, 250, 0, 0, 0, 0});
            r.at = Moment::FromCivil(2026, 3, day, 9, 0, 0);
            run.AddReading(r);
        }
        const Norms norms = LoadNorms(QString());
        const ThcReport r = ReportOf(run, norms, QDateTime(QDate(2026, 4, 14), QTime(9, 0)));
        QCOMPARE(VerificationOnDaysText(r.facts, r.assessment.terms), said);
        const std::vector<IssueCheck> checks = ChecksBeforeIssue(r, norms);
        const bool asked = std::any_of(checks.begin(), checks.end(), [](const IssueCheck& c) {
            return c.question.startsWith(QStringLiteral("Срок поверки средства измерений истёк"));
        });
        QCOMPARE(asked, !said.isEmpty());
    }

    void largestW_data() {
        QTest::addColumn<std::vector<float>>("w");
        QTest::addColumn<QString>("largest");
        QTest::addColumn<bool>("tooHigh");
        QTest::addRow("low") << std::vector<float>{12.3f, 350.2f, 0} << "350,2" << false;
        QTest::addRow("on the limit") << std::vector<float>{1200.0f, 1200.04f} << "1200" << false;
        QTest::addRow("past the limit") << std::vector<float>{1200.06f} << "1200,1" << true;
        QTest::addRow("no number is no W") << std::vector<float>{NaN, 5.0f} << "5" << false;
        QTest::addRow("none at all") << std::vector<float>{NaN} << "" << false;
    }
    void largestW() {
        QFETCH(std::vector<float>, w);
        QFETCH(QString, largest);
        QFETCH(bool, tooHigh);
        std::vector<ThcSample> samples;
        for (std::size_t i = 0; i < w.size(); ++i)
            samples.push_back({TestDay(std::int32_t(i)), 24.0f, w[i]});
        // A value left out brings no W with it.
        samples.push_back({TestDay(99), NaN, 5000.0f});
        const ThcFigures f = JudgeThc(samples, category(0));
        QCOMPARE(f.maxWTenths ? TenthsText(*f.maxWTenths) : QString(), largest);
        QCOMPARE(IrradianceTooHigh(f), tooHigh);
    }

    // The report's texts follow Russian usage whatever the locale: a decimal comma, two-digit hours,
    // dates 14.03.2026; they name the facts, the point and the verification on the days measured.
    void reportTexts() {
        QLocale::setDefault(QLocale::c());
        MeasurementRun run;
        NoSettling(run);
        SessionFacts f;
        f.settleMinutes = 0;
        f.category = 1;
        f.organisation = QStringLiteral("ООО «Литейщик»");
        f.address = QStringLiteral("г. Тверь");
        f.serialNumber = QStringLiteral("1234");
        f.verifiedTo = QDate(2026, 3, 1);
        f.position = QStringLiteral("инженер");
        f.measuredBy = QStringLiteral("Иванов И. И.");
        run.SetFacts(f);
        run.SetMeter({QStringLiteral("ЛРГ/24"), QStringLiteral("гол.1"), {}});
        run.SetPoint({QStringLiteral("2"), QStringLiteral("у печи"), QStringLiteral("1,5 м")});
        for (int i = 0; i < 2; ++i) {
            Reading r = readingOfTenths(0, {270 - 10 * i, 0, 450, 200, 0, 0, 0, 0, 0});
            r.at = Moment::FromCivil(2026, 3, 14, 9, 5, 37 + 3 * i);
            run.AddReading(r);
        }
        // Made two weeks later than measured: the verification is judged on the day measured.
        const ThcReport r = ReportOf(run, LoadNorms(QString()), QDateTime(QDate(2026, 3, 28), QTime(9, 26, 53)));
        QMap<QString, QString> header;
        for (const auto& [caption, value] : ThcReportHeader(r))
            header[caption] = value;
        QCOMPARE(header["Заказчик"], QStringLiteral("ООО «Литейщик», г. Тверь"));
        QCOMPARE(header["Средство измерений"], QStringLiteral("ЛРГ/24, конфигурация гол.1"));
        QCOMPARE(header["Заводской номер"], QStringLiteral("1234"));
        QCOMPARE(header["Поверка"], QStringLiteral("свидетельство о поверке № не указано, действительно до "
                                                   "01.03.2026 (срок поверки истёк 01.03.2026, до измерений)"));
        QCOMPARE(header["Методика измерений"], QStringLiteral("МУК 4.3.2756-10"));
        QCOMPARE(header["Дата измерений"], QStringLiteral("14.03.2026"));
        QCOMPARE(header["Категория работ"],
                 QStringLiteral("Iб (140-174 Вт); допустимые величины ТНС-индекса: 21,5–25,8 °С"));
        const QStringList row = ThcPointRow(r, r.figures().points.at(0));
        QCOMPARE(row.size(), ThcPointColumns().size());
        QCOMPARE(row[0], QStringLiteral("Точка 2 (у печи), 1,5 м"));
        QCOMPARE(row[2], QStringLiteral("09:05:37–09:05:40"));
        QCOMPARE(row[4], QStringLiteral("26,5"));
        QCOMPARE(row[9], QStringLiteral("Выше допустимых величин на 0,7 °С"));
        QCOMPARE(ThcWorkplaceClassText(r),
                 QStringLiteral("Класс условий труда рабочего места по микроклимату: 3.2 (по ТНС-индексу)"));
        QCOMPARE(ThcSignatureText(r.facts),
                 QStringLiteral("Измерения провёл: инженер Иванов И. И. ________________________ (подпись)"));
        QLocale::setDefault(QLocale(QLocale::Russian));
    }
};

QTEST_GUILESS_MAIN(TestThcJudgement)
#include "tst_thcjudgement.moc"
