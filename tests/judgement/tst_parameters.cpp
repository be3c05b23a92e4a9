// Each parameter judged at a point against the shipped tables of a summer day of 2026, on the edges of its
// table: irradiance by the share irradiated and its source, the air under irradiation, air speed, cold air
// (its class and stay), the THC index where it stops applying; the workplace's class and the parameter
// that decides it; the differences by height and across the room; the expanded uncertainty from the
// meter's errors, and the decision rule's three outcomes.
#include "judgement/assessment.h"
#include "norms/norms.h"
#include <QTest>

Q_DECLARE_METATYPE(Parameter)
Q_DECLARE_METATYPE(NormBand)
Q_DECLARE_METATYPE(WorkClass)
Q_DECLARE_METATYPE(Conformity)

namespace {
const MeasurementPoint Here{QStringLiteral("1"), QStringLiteral("у печи"), QStringLiteral("1,5 м")};

AssessmentTerms Summer(std::size_t category, Period period = Period::Warm) {
    AssessmentTerms t;
    t.norms = ShippedTables(QDate(2026, 7, 14));
    t.period = period;
    t.category = category;
    t.day = t.lastDay = QDate(2026, 7, 14);
    return t;
}

// A point's figures with the meter's means (tenths); the THC index is taken as within its range.
ThcPointFigures Figures(std::int32_t tv, std::int32_t rh = 450, std::optional<std::int32_t> w = {}) {
    ThcPointFigures f;
    f.count = 10;
    f.meanTvTenths = f.minTvTenths = f.maxTvTenths = tv;
    f.meanRhTenths = rh;
    f.meanTshTenths = tv + 10;
    f.meanWTenths = w;
    f.meanTenths = f.minTenths = f.maxTenths = 240;
    f.verdict = ThcVerdict::Within;
    return f;
}
} // namespace

class TestParameters : public QObject {
    Q_OBJECT
private slots:
    void atTheTablesEdges_data() {
        QTest::addColumn<int>("category");
        QTest::addColumn<int>("tv");      // tenths
        QTest::addColumn<int>("share");   // IrradiatedShare
        QTest::addColumn<int>("source");  // IrradiationSource
        QTest::addColumn<int>("entered"); // irradiance (tenths) or air speed (hundredths); -1: none
        QTest::addColumn<Parameter>("parameter");
        QTest::addColumn<NormBand>("band");
        QTest::addColumn<int>("distance");
        QTest::addColumn<WorkClass>("workClass");
        const int under25 = int(IrradiatedShare::Under25), over50 = int(IrradiatedShare::Over50),
                  mid = int(IrradiatedShare::From25To50), heated = int(IrradiationSource::Heated),
                  glowing = int(IrradiationSource::Glowing);
        const auto irr = Parameter::Irradiance;
        QTest::newRow("≤ 25 %, heated: 100 W/m² permissible") << 0 << 240 << under25 << heated << 1000 << irr
                                                             << NormBand::Permissible << 0 << WorkClass::C2;
        QTest::newRow("≤ 25 %, heated: 100,1 above") << 0 << 240 << under25 << heated << 1001 << irr
                                                      << NormBand::Above << 1 << WorkClass::C2;
        QTest::newRow("25–50 %: 70 permissible") << 0 << 240 << mid << heated << 700 << irr
                                                  << NormBand::Permissible << 0 << WorkClass::C2;
        QTest::newRow("25–50 %: 70,1 above") << 0 << 240 << mid << heated << 701 << irr << NormBand::Above << 1
                                              << WorkClass::C2;
        QTest::newRow("≥ 50 %: 35,1 above") << 0 << 240 << over50 << heated << 351 << irr << NormBand::Above << 1
                                             << WorkClass::C2;
        QTest::newRow("glowing, ≤ 25 %: 140 permissible, class 2")
            << 0 << 240 << under25 << glowing << 1400 << irr << NormBand::Permissible << 0 << WorkClass::C2;
        QTest::newRow("glowing: 140,1 above, class 3.1") << 0 << 240 << under25 << glowing << 1401 << irr
                                                          << NormBand::Above << 1 << WorkClass::C31;
        QTest::newRow("glowing: 1 500,1, class 3.2") << 0 << 240 << under25 << glowing << 15001 << irr
                                                      << NormBand::Above << 13601 << WorkClass::C32;
        QTest::newRow("glowing, over half the body: no permissible value")
            << 0 << 240 << over50 << glowing << 1000 << irr << NormBand::None << 0 << WorkClass::C2;
        QTest::newRow("irradiated Iа: air 25,0 permissible") << 0 << 250 << under25 << heated << 500
                                                             << Parameter::IrradiatedAir << NormBand::Permissible
                                                             << 0 << WorkClass::None;
        QTest::newRow("irradiated Iа: air 25,1 above") << 0 << 251 << under25 << heated << 500
                                                       << Parameter::IrradiatedAir << NormBand::Above << 1
                                                       << WorkClass::None;
        QTest::newRow("irradiated III: air 20,1 above") << 4 << 201 << under25 << heated << 500
                                                        << Parameter::IrradiatedAir << NormBand::Above << 1
                                                        << WorkClass::None;
        // Air speed in hundredths: warm Iа, air 24 °С (within the optimal values): optimal 0,1, permissible 0,2.
        const auto speed = Parameter::AirSpeed;
        QTest::newRow("air speed 0,10 optimal") << 0 << 240 << 0 << 0 << -10 << speed << NormBand::Optimal << 0
                                                << WorkClass::None;
        QTest::newRow("air speed 0,20 permissible") << 0 << 240 << 0 << 0 << -20 << speed
                                                    << NormBand::Permissible << 0 << WorkClass::None;
        QTest::newRow("air speed 0,59 above, no class") << 0 << 240 << 0 << 0 << -59 << speed << NormBand::Above
                                                        << 39 << WorkClass::None;
        QTest::newRow("air speed 0,60: class 3.1") << 0 << 240 << 0 << 0 << -60 << speed << NormBand::Above << 40
                                                   << WorkClass::C31;
        QTest::newRow("air speed below the optimal air: 0,11 above 0,1")
            << 0 << 220 << 0 << 0 << -11 << speed << NormBand::Above << 1 << WorkClass::None;
        // Cold: warm Iа permissible from 21,0; the cooling classes by air 20/18/16/14/12.
        const auto air = Parameter::Air;
        QTest::newRow("air 21,0: permissible") << 0 << 210 << 0 << 0 << 0 << air << NormBand::Permissible << 0
                                               << WorkClass::None;
        QTest::newRow("air 20,9: below, cooling class 2") << 0 << 209 << 0 << 0 << 0 << air << NormBand::Below << 1
                                                          << WorkClass::C2;
        QTest::newRow("air 17,9: class 3.2") << 0 << 179 << 0 << 0 << 0 << air << NormBand::Below << 31
                                             << WorkClass::C32;
        QTest::newRow("air 11,9: class 4") << 0 << 119 << 0 << 0 << 0 << air << NormBand::Below << 91
                                           << WorkClass::C4;
        QTest::newRow("IIа, no cooling classes in the file") << 2 << 150 << 0 << 0 << 0 << air << NormBand::Below
                                                             << 30 << WorkClass::None;
    }
    void atTheTablesEdges() {
        QFETCH(int, category);
        QFETCH(int, tv);
        QFETCH(int, share);
        QFETCH(int, source);
        QFETCH(int, entered);
        QFETCH(Parameter, parameter);
        QFETCH(NormBand, band);
        QFETCH(int, distance);
        QFETCH(WorkClass, workClass);
        AssessmentTerms t = Summer(std::size_t(category));
        PointFacts facts;
        facts.point = Here;
        facts.share = static_cast<IrradiatedShare>(share);
        facts.source = static_cast<IrradiationSource>(source);
        if (entered > 0)
            facts.irradiance = entered;
        else if (entered < 0)
            facts.airSpeed = -entered;
        t.pointFacts = {facts};
        const PointAssessment a = AssessPoint(t, Figures(tv), Here);
        const ParameterVerdict* v = a.of(parameter);
        QVERIFY(v);
        QCOMPARE(v->judged.band, band);
        QCOMPARE(v->judged.distance, distance);
        QCOMPARE(v->workClass, workClass);
        if (entered != 0 && (parameter == Parameter::Irradiance || parameter == Parameter::AirSpeed))
            QVERIFY(v->enteredBy.has_value()); // said to be entered, not the meter's
        // The point's class is the highest of its parameters', with the one that gives it.
        if (workClass > WorkClass::C2) {
            QCOMPARE(a.workClass, workClass);
            QCOMPARE(a.classBy, parameter);
        }
    }

    // Where the THC index stops applying: irradiance above 1 200 W/m², air speed from 0,6 m/s; the
    // workplace's class is then another parameter's, named.
    void theIndexBeyondItsConditions_data() {
        QTest::addColumn<int>("irradiance"); // tenths, by a radiometer; 0: none
        QTest::addColumn<int>("speed");      // hundredths; 0: none
        QTest::addColumn<bool>("applies");
        QTest::addColumn<Parameter>("classBy");
        QTest::newRow("1 200 W/m²: applies") << 12000 << 0 << true << Parameter::Thc;
        QTest::newRow("1 200,1 W/m²: not, class by irradiation") << 12001 << 0 << false << Parameter::Irradiance;
        QTest::newRow("0,59 m/s: applies") << 0 << 59 << true << Parameter::Thc;
        QTest::newRow("0,60 m/s: not, class by air speed") << 0 << 60 << false << Parameter::AirSpeed;
    }
    void theIndexBeyondItsConditions() {
        QFETCH(int, irradiance);
        QFETCH(int, speed);
        QFETCH(bool, applies);
        QFETCH(Parameter, classBy);
        AssessmentTerms t = Summer(0);
        PointFacts facts;
        facts.point = Here;
        facts.share = IrradiatedShare::Under25;
        facts.source = IrradiationSource::Glowing;
        if (irradiance)
            facts.irradiance = irradiance;
        if (speed)
            facts.airSpeed = speed;
        t.pointFacts = {facts};
        ThcPointFigures f = Figures(240);
        f.meanTenths = 268; // class 3.2 by the index where it applies
        const PointAssessment a = AssessPoint(t, f, Here);
        const ParameterVerdict* thc = a.of(Parameter::Thc);
        QVERIFY(thc);
        QCOMPARE(thc->applies, applies);
        QCOMPARE(thc->workClass == WorkClass::None, !applies);
        QCOMPARE(a.classBy, classBy);
        QVERIFY(a.workClass >= WorkClass::C31);
    }

    // The differences of the air temperature at a workplace: 0,1 and 1,5 m of one point, and two points at
    // one height; Iа allows 3 °С by height and 4 °С across.
    void differences_data() {
        QTest::addColumn<QStringList>("points"); // "number height tenths"
        QTest::addColumn<Parameter>("parameter");
        QTest::addColumn<int>("value");
        QTest::addColumn<NormBand>("band");
        QTest::newRow("by height 3,5: above 3") << QStringList{"1 0,1 265", "1 1,5 300"} << Parameter::HeightDifference
                                               << 35 << NormBand::Above;
        QTest::newRow("by height 3,0: permissible") << QStringList{"1 0,1 270", "1 1,5 300"}
                                                    << Parameter::HeightDifference << 30 << NormBand::Permissible;
        QTest::newRow("by height 2,0: optimal") << QStringList{"1 0,1 280", "1 1,5 300"}
                                                << Parameter::HeightDifference << 20 << NormBand::Optimal;
        QTest::newRow("across 4,1 of three: above 4") << QStringList{"1 1,5 250", "2 1,5 291", "3 1,5 270"}
                                                      << Parameter::HorizontalDifference << 41 << NormBand::Above;
    }
    void differences() {
        QFETCH(QStringList, points);
        QFETCH(Parameter, parameter);
        QFETCH(int, value);
        QFETCH(NormBand, band);
        AssessmentTerms t = Summer(0);
        t.method.errorTv = 2; // ±0,2 °С: U of a mean 0,3, of a difference √2·0,3 → 0,5
        PointList names;
        std::vector<ThcPointFigures> figures;
        std::vector<PointAssessment> assessed;
        for (const QString& p : points) {
            const QStringList parts = p.split(' ');
            const MeasurementPoint where{parts[0], QString(), parts[1] + QStringLiteral(" м")};
            ThcPointFigures f = Figures(parts[2].toInt());
            f.point = names.intern(where);
            figures.push_back(f);
            assessed.push_back(AssessPoint(t, f, where));
        }
        const WorkplaceAssessment w = AssessWorkplace(t, assessed, figures, names);
        const auto d = std::find_if(w.differences.begin(), w.differences.end(),
                                    [&](const DifferenceVerdict& x) { return x.verdict.parameter == parameter; });
        QVERIFY(d != w.differences.end());
        QCOMPARE(*d->verdict.value, value);
        QCOMPARE(d->verdict.judged.band, band);
        QCOMPARE(d->verdict.uncertainty, std::optional<std::int32_t>(5));
        QVERIFY(d->verdict.unconfirmed); // the shipped limits were read in no copy of the document
    }

    // The permissible error as instruments' documents write it, and the expanded uncertainty from it.
    void errorsAndUncertainty_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("perUnit");
        QTest::addColumn<int>("error"); // -1: no such number
        QTest::addColumn<int>("expanded");
        QTest::newRow("±0,2 °С") << "±0,2 °С" << 10 << 2 << 3;
        QTest::newRow("± 3 %") << "± 3 %" << 10 << 30 << 35;
        QTest::newRow("0.5") << "0.5" << 10 << 5 << 6;
        QTest::newRow("+/-0,05 м/с in hundredths") << "+/-0,05 м/с" << 100 << 5 << 6;
        QTest::newRow("±10 Вт/м²") << "±10 Вт/м²" << 10 << 100 << 116;
        QTest::newRow("a formula is no number") << "±(0,05+0,05V)" << 100 << -1 << -1;
        QTest::newRow("nothing") << "" << 10 << -1 << -1;
        QTest::newRow("zero") << "±0" << 10 << -1 << -1;
    }
    void errorsAndUncertainty() {
        QFETCH(QString, text);
        QFETCH(int, perUnit);
        QFETCH(int, error);
        QFETCH(int, expanded);
        const std::optional<std::int32_t> e = ErrorUnitsOf(text, perUnit);
        QCOMPARE(e.value_or(-1), error);
        if (e)
            QCOMPARE(ExpandedFromError(*e), expanded);
    }

    // The THC index's U from the three channels; none while one of them has no error.
    void uncertaintyOfTheIndex() {
        JudgementMethod m{DecisionRule::Simple, 30, 2, 5};
        QCOMPARE(ThcUncertainty(m, 50, 29), std::optional<std::int32_t>(5));
        m.errorTsh.reset();
        QCOMPARE(ThcUncertainty(m, 50, 29), std::nullopt);
        QCOMPARE(IrradianceUncertainty(m, 29, 35), std::nullopt);
    }

    // The decision rule: simple acceptance by the value; a guard band of U with a third outcome where the
    // value ± U reaches over a limit.
    void decisionRule_data() {
        QTest::addColumn<int>("rule");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("uncertainty"); // -1: none
        QTest::addColumn<Conformity>("expected");
        const int simple = int(DecisionRule::Simple), guard = int(DecisionRule::GuardBand);
        // Limits 210–280.
        QTest::newRow("simple: 280 conforms") << simple << 280 << 5 << Conformity::Conforms;
        QTest::newRow("simple: 281 does not") << simple << 281 << 5 << Conformity::DoesNot;
        QTest::newRow("guard: 275 ± 5 conforms") << guard << 275 << 5 << Conformity::Conforms;
        QTest::newRow("guard: 276 ± 5 undetermined") << guard << 276 << 5 << Conformity::Undetermined;
        QTest::newRow("guard: 285 ± 5 undetermined") << guard << 285 << 5 << Conformity::Undetermined;
        QTest::newRow("guard: 286 ± 5 does not") << guard << 286 << 5 << Conformity::DoesNot;
        QTest::newRow("guard: 214 ± 5 undetermined, below") << guard << 214 << 5 << Conformity::Undetermined;
        QTest::newRow("guard: 204 ± 5 does not, below") << guard << 204 << 5 << Conformity::DoesNot;
        QTest::newRow("guard without U: by the value") << guard << 279 << -1 << Conformity::Conforms;
    }
    void decisionRule() {
        QFETCH(int, rule);
        QFETCH(int, value);
        QFETCH(int, uncertainty);
        QFETCH(Conformity, expected);
        QCOMPARE(ConformityOf(static_cast<DecisionRule>(rule), value,
                              uncertainty < 0 ? std::nullopt : std::optional<std::int32_t>(uncertainty), 210, 280),
                 expected);
    }
};

QTEST_GUILESS_MAIN(TestParameters)
#include "tst_parameters.moc"
