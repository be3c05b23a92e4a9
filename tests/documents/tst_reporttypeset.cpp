// The protocol made ready for the page: numbers kept with their units and signs, words kept whole where
// a layout could end a line inside them; columns never narrower than their least, the rest of the width
// shared by the composed shares. (The columns of written files: tst_protocoltext.)
#include "documents/reporttypeset.h"
#include <QTest>
#include <QTextBoundaryFinder>
#include <numeric>

namespace {
const QString Nb(QChar(0x00A0));
const QString Wj(KeptJoined);
} // namespace

class TestReportTypeset : public QObject {
    Q_OBJECT

private slots:
    void keptTogether_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("set");
        QTest::newRow("a height") << "Точка 3, 0,1 м"
                                  << "Точка 3, 0,1" + Nb + "м";
        QTest::newRow("a temperature and its uncertainty")
            << "27,1 ± 0,3 °С"
            << "27,1 ±" + Nb + "0,3" + Nb + "°С";
        QTest::newRow("irradiation") << "589 Вт/м²."
                                     << "589" + Nb + "Вт/" + Wj + "м².";
        QTest::newRow("hours, then a word") << "не более 3 ч (по точке)"
                                            << "не более 3" + Nb + "ч (по точке)";
        QTest::newRow("a number") << "Протокол № 2026-001"
                                  << "Протокол №" + Nb + "2026-001";
        QTest::newRow("a range") << "20,5–25,1 °С"
                                 << "20,5–" + Wj + "25,1" + Nb + "°С";
        QTest::newRow("a word after a number is no unit") << "исключено 12 значений, 3 мишени"
                                                          << "исключено 12 значений, 3 мишени";
        QTest::newRow("a hyphenated word") << "ТНС-индекс"
                                           << "ТНС-" + Wj + "индекс";
        QTest::newRow("a dash between words stays breakable") << "норма — 20 %"
                                                              << "норма — 20" + Nb + "%";
        // Nothing goes into a number (neither layout breaks it): copied from the protocol, it is a number.
        QTest::newRow("a mean, copied") << "27,1" << "27,1";
        QTest::newRow("a time") << "09:00:00–09:00:42"
                                << "09:00:00–" + Wj + "09:00:42";
        QTest::newRow("air speed, then a stop") << "менее 0,6 м/с."
                                                << "менее 0,6" + Nb + "м/" + Wj + "с.";
    }
    void keptTogether() {
        QFETCH(QString, text);
        QFETCH(QString, set);
        QCOMPARE(KeepTogether(text), set);
        QCOMPARE(KeepTogether(set), set); // set once is set for good
        // Qt's layout ends no line at a joiner, on either side of it.
        QTextBoundaryFinder lines(QTextBoundaryFinder::Line, set);
        for (qsizetype at = set.indexOf(KeptJoined); at >= 0; at = set.indexOf(KeptJoined, at + 1))
            for (const qsizetype edge : {at, at + 1}) {
                lines.setPosition(edge);
                QVERIFY2(!lines.isAtBoundary(), qPrintable(QStringLiteral("a line may end at %1").arg(edge)));
            }
    }

    void columns_data() {
        QTest::addColumn<std::vector<double>>("shares");
        QTest::addColumn<std::vector<double>>("least");
        QTest::addColumn<std::vector<double>>("widths");
        QTest::newRow("every column fits: the shares as composed")
            << std::vector<double>{40, 30, 30} << std::vector<double>{10, 10, 10}
            << std::vector<double>{40, 30, 30};
        QTest::newRow("a narrow column widened, the others give in their proportion")
            << std::vector<double>{50, 30, 20} << std::vector<double>{10, 10, 36}
            << std::vector<double>{40, 24, 36};
        QTest::newRow("widening one pushes another below its least")
            << std::vector<double>{60, 20, 20} << std::vector<double>{10, 19, 30}
            << std::vector<double>{51, 19, 30};
        QTest::newRow("the leasts more than the whole: scaled to it")
            << std::vector<double>{50, 50} << std::vector<double>{80, 120} << std::vector<double>{40, 60};
    }
    void columns() {
        QFETCH(std::vector<double>, shares);
        QFETCH(std::vector<double>, least);
        QFETCH(std::vector<double>, widths);
        const std::vector<double> fitted = FitColumns(shares, least);
        QCOMPARE(fitted.size(), widths.size());
        for (std::size_t k = 0; k < widths.size(); ++k)
            QVERIFY2(
                qAbs(fitted[k] - widths[k]) < 1e-9,
                qPrintable(QStringLiteral("column %1: %2, not %3").arg(k).arg(fitted[k]).arg(widths[k])));
        QVERIFY(qAbs(std::accumulate(fitted.begin(), fitted.end(), 0.0) - 100) < 1e-9);
    }
};

QTEST_MAIN(TestReportTypeset)
#include "tst_reporttypeset.moc"
