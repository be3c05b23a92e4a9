// The protocols from the command line, in-process: a protocol numbered by the register in the journal,
// refused when a check before it finds something (issued with the remark when forced), never over a file
// that is there, its number given back when it was not written; and written again word for word.
#include "cli/commands.h"
#include "clijournals.h"
#include "clirun.h"
#include "documents/protocoldetails.h"
#include "journal/protocolregister.h"
#include "documents/reporttypeset.h"
#include "readback.h"
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Opens the program's user-scope native settings under the organisation and application names this
// test shares with the command line. init clears them and saves the meter's errors there, and the
// "no errors" row clears them again to take those errors away.
QSettings ProgramSettings() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("zevadav"),
                     QStringLiteral("zevadav"));
}
// Collects the numbers the journal's protocol register has issued, in the order Issued returns
// them. An empty optional from Issued gives an empty list, the same as nothing issued.
QStringList Registered(const QString& path) {
    QStringList numbers;
    for (const ProtocolIssue& p :
         JournalProtocolNumbers(path).Issued(nullptr).value_or(std::vector<ProtocolIssue>{}))
        numbers << p.number;
    return numbers;
}
} // namespace

// init gives each test function and each data row a fresh temporary directory. path is the journal
// inside it and pdf the output file; the "no folder" row reassigns pdf, and the next init sets it
// back.
class TestCliReport : public QObject {
    Q_OBJECT
    std::optional<QTemporaryDir> dir;
    QString path, pdf;

private slots:
    // Skips the whole test case when pdftotext is not on the PATH, since the protocols are read
    // back through it, as the skip message says.
    void initTestCase() {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("no pdftotext to read the protocols back (poppler-utils)");
    }
    void init() {
        dir.emplace();
        path = dir->filePath("journal.sqlite");
        pdf = dir->filePath("Протокол.pdf");
        QSettings settings = ProgramSettings();
        // Clearing first means no protocol details saved by an earlier row, such as the "typed
        // number" row's, reach the next one.
        settings.clear();
        // The meter's errors, as the laboratory entered them for its serial number: every value has its U.
        InstrumentSpec meter;
        meter.channels = {{{"10–98 %", "±3 %"}, {"−20–60 °С", "±0,2 °С"}, {"10–60 °С", "±0,5 °С"}}};
        // Saved under the serial number CompleteFacts gives, which is the serial every session
        // written in these tests carries.
        meter.save(settings, CompleteFacts().serialNumber);
    }

    // In each row, setup is a keyword that issuing() compares as an exact string. told is a
    // fragment that standard error must contain, and when it is empty standard error must be
    // empty. inPdf is looked for in the PDF only when the expected code is Exit::Ok.
    void issuing_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("force");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("told");  // on standard error
        QTest::addColumn<QString>("inPdf"); // what the protocol says
        QTest::newRow("a complete session") << "" << false << int(Exit::Ok) << ""
                                            << "АО «Завод»";
        QTest::newRow("the meter's errors not entered: refused")
            << "no errors" << false << int(Exit::Refused) << "погрешности прибора" << "";
        QTest::newRow("no customer: refused")
            << "no customer" << false << int(Exit::Refused) << "Не указаны заказчик"
            << "";
        QTest::newRow("no customer, forced: the protocol says so")
            << "no customer" << true << int(Exit::Ok) << "Не указаны заказчик"
            << "Протокол выпущен без указания: заказчик";
        QTest::newRow("the file is there already")
            << "file there" << false << int(Exit::NotWritten) << "не перезаписывается"
            << "";
        QTest::newRow("its editable copy is there already")
            << "copy there" << false << int(Exit::NotWritten) << "не перезаписывается"
            << "";
        QTest::newRow("a folder that is not there")
            << "no folder" << false << int(Exit::NotWritten) << "не удалось записать протокол"
            << "";
        QTest::newRow("the laboratory's details, not the number typed for the window")
            << "typed number" << false << int(Exit::Ok) << ""
            << "Лаборатория микроклимата";
        // Even with --force the run is refused, so forcing does not get past a session whose range
        // holds no values.
        QTest::newRow("nothing to judge") << "no values" << true << int(Exit::Refused) << "нет значений"
                                          << "";
    }
    void issuing() {
        QFETCH(QString, setup);
        QFETCH(bool, force);
        QFETCH(int, code);
        QFETCH(QString, told);
        QFETCH(QString, inPdf);
        SessionFacts facts = CompleteFacts();
        if (setup == "no customer")
            facts.organisation.clear();
        // Narrows the session's range to TimeOfDayRange{0, 3600}, which this row expects to hold
        // no values to judge.
        if (setup == "no values")
            facts.range = TimeOfDayRange{0, 3600};
        WriteCliSession(path, facts, 5, 4);
        // The planted file's bytes, compared again after the refused run to show that the file was
        // left untouched.
        const QByteArray there("a signed protocol");
        if (setup == "file there" || setup == "copy there") {
            // "copy there" plants only the ODT beside the PDF: an existing editable copy by itself
            // must also stop the write.
            QFile f(setup == "file there" ? pdf : dir->filePath("Протокол.odt"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(there);
        }
        // This runs after init saved the meter's errors, so clearing the settings here is what
        // makes the errors missing.
        if (setup == "no errors")
            ProgramSettings().clear();
        if (setup == "no folder")
            pdf = dir->filePath("нет такой папки/Протокол.pdf");
        // Saves a typed protocol number and a laboratory name. The row expects the laboratory name
        // in the PDF, while the check below still expects the register's number, not the typed
        // one.
        if (setup == "typed number") {
            QSettings settings = ProgramSettings();
            ProtocolDetails details;
            details.number = QStringLiteral("ЛР-7/М");
            details.laboratory.name = QStringLiteral("Лаборатория микроклимата");
            details.save(settings);
        }
        QStringList arguments{"--journal", path, "report", "1", "-o", pdf};
        if (force)
            arguments << "--force";
        const Ran r = Cli(arguments);
        QCOMPARE(r.code, code);
        // Standard error is passed as the failure message, so a mismatch shows what the command
        // said.
        QVERIFY2(told.isEmpty() ? r.err.isEmpty() : r.err.contains(told), qPrintable(r.err));
        const QStringList registered = Registered(path);
        // On every refusal: nothing on standard output, nothing left in the register (no number
        // taken, or a taken number given back), and no PDF except a file the row planted itself.
        if (code != Exit::Ok) {
            QVERIFY(r.out.isEmpty());
            QCOMPARE(registered, QStringList()); // no number taken, or given back
            // Only "file there" may leave the PDF in place, because that row planted it.
            QVERIFY(setup == "file there" || !QFile::exists(pdf));
            if (setup == "file there" || setup == "copy there")
                QCOMPARE(ReadAll(setup == "file there" ? pdf : dir->filePath("Протокол.odt")), there);
            return;
        }
        // The number the register holds, the PDF and its editable copy beside it.
        const QString number = QStringLiteral("%1-001").arg(QDate::currentDate().year());
        QCOMPARE(registered, QStringList{number});
        // Standard output is three tab-separated lines: the number, the PDF path, and the editable
        // copy, named after the PDF with .odt in place of .pdf.
        QCOMPARE(r.lines(), (QStringList{"Протокол\t" + number, "PDF\t" + pdf,
                                         "ODT\t" + dir->filePath("Протокол.odt")}));
        const QString text = PdfText(pdf);
        QVERIFY2(text.contains(number) && text.contains(inPdf), qPrintable(text));
        QVERIFY(QFile::exists(dir->filePath("Протокол.odt")));
    }

    // A second protocol of the session takes the next number and replaces the first; each is written again
    // from the register word for word, however the session was corrected since.
    void reprintIsWordForWord() {
        const SessionFacts facts = CompleteFacts();
        WriteCliSession(path, facts, 5, 4);
        const Ran first = Cli({"--journal", path, "report", "1", "-o", pdf});
        QCOMPARE(first.code, int(Exit::Ok));
        SessionFacts corrected = facts;
        corrected.workplace = QStringLiteral("Цех 4");
        // Corrects the session's workplace through the journal after the first protocol was
        // issued, so a reprint can show it is not rebuilt from the current facts.
        QVERIFY(JournalReader(path)
                    .CorrectFacts(1, facts, corrected, {Moment::FromDateTime(CliStarted), "Кузнецов"})
                    .ok());
        const QString second = dir->filePath("второй.pdf");
        const Ran again = Cli({"--journal", path, "report", "1", "-o", second});
        QCOMPARE(again.code, int(Exit::Ok));
        const QStringList numbers = Registered(path);
        QCOMPARE(numbers.size(), 2);
        QCOMPARE(first.lines().first(), "Протокол\t" + numbers[0]);
        // The second protocol's output names the first protocol's number on the line after its
        // own, as the protocol it replaces.
        QCOMPARE(again.lines().mid(0, 2),
                 (QStringList{"Протокол\t" + numbers[1], "Заменяет\t" + numbers[0]}));
        QVERIFY(PdfText(second).contains("Цех 4"));
        // Each number is reprinted into a new file, and its text must equal the file written when
        // it was issued. This holds for the first protocol too, even though its session has since
        // been corrected.
        for (const auto& [number, original] : {std::pair{numbers[0], pdf}, std::pair{numbers[1], second}}) {
            const QString copy = dir->filePath("копия " + number + ".pdf");
            const Ran reprint = Cli({"--journal", path, "reprint", number, "-o", copy});
            QCOMPARE(reprint.code, int(Exit::Ok));
            QCOMPARE(reprint.lines().first(), "Протокол\t" + number);
            QCOMPARE(PdfText(copy), PdfText(original));
            QCOMPARE(OdtText(EditableCopyPathOf(copy)), OdtText(EditableCopyPathOf(original)));
            // A second reprint to the same path is refused with NotWritten, so reprinting never
            // writes over a file either.
            QCOMPARE(Cli({"--journal", path, "reprint", number, "-o", copy}).code, int(Exit::NotWritten));
        }
        const Ran list = Cli({"--journal", path, "protocols"});
        QCOMPARE(list.lines().size(), 3);
        QVERIFY2(list.lines()[2].startsWith(numbers[1] + '\t') &&
                     list.lines()[2].contains("\t1\tЦех 4, РМ 12\t" + numbers[0] + '\t'),
                 qPrintable(list.lines()[2]));
    }

    // A workplace measured before: its next protocol names the last protocol of it from an earlier
    // measurement and the class that one gave, as that protocol printed it; a second protocol of the same
    // session still names the earlier measurement's. Another workplace of the customer names none.
    void aWorkplaceMeasuredBeforeNamesItsPreviousProtocol_data() {
        QTest::addColumn<QString>("workplace"); // the second session's: "customer|workplace|number"
        // previous tells whether the second session counts as the workplace measured in the first.
        QTest::addColumn<bool>("previous");
        QTest::newRow("the same workplace") << "АО «Завод»|Цех 3|12" << true;
        // Leading, trailing and doubled spaces must still match the first session's workplace.
        QTest::newRow("the same, typed with spaces") << " АО «Завод»|Цех  3|12 " << true;
        QTest::newRow("another number") << "АО «Завод»|Цех 3|13" << false;
        QTest::newRow("another customer") << "ООО «Литейщик»|Цех 3|12" << false;
    }
    void aWorkplaceMeasuredBeforeNamesItsPreviousProtocol() {
        QFETCH(QString, workplace);
        QFETCH(bool, previous);
        // Removes the joiners, turns no-break spaces into ordinary ones and collapses whitespace,
        // so a sentence that wraps across PDF lines still matches as one string.
        const auto textOf = [](const QString& file) {
            return PdfText(file).remove(KeptJoined).replace(QChar(0x00A0), QLatin1Char(' ')).simplified();
        };
        WriteCliSession(path, CompleteFacts(), 5, 4);
        SessionFacts facts = CompleteFacts();
        const QStringList named3 = workplace.split('|');
        facts.organisation = named3[0], facts.workplace = named3[1], facts.workplaceNumber = named3[2];
        // Session 2 goes into the same journal as session 1, so it is report 2 in the runs below.
        WriteCliSession(path, facts, 5, 4);
        QCOMPARE(Cli({"--journal", path, "report", "1", "-o", pdf}).code, int(Exit::Ok));
        const QString first = textOf(pdf);
        // Captures the class exactly as the first protocol printed it, so the expected sentence
        // quotes that text and not a recomputed class.
        const QRegularExpressionMatch klass =
            QRegularExpression(QStringLiteral("Класс условий труда рабочего места по микроклимату: (\\S+)"))
                .match(first);
        QVERIFY2(klass.hasMatch(), qPrintable(first));
        QVERIFY(!first.contains(QStringLiteral("Предыдущий протокол")));
        const QString firstNumber = Registered(path).value(0);
        const QString named =
            QStringLiteral("Предыдущий протокол этого рабочего места: № %1 от %2, класс условий "
                           "труда по микроклимату %3")
                .arg(firstNumber, QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")),
                     klass.captured(1));
        // Both protocols of session 2 must name session 1's protocol; the second must not name the
        // first protocol of its own session.
        for (const char* name : {"второй.pdf", "третий.pdf"}) { // the second session's protocol, twice
            const QString file = dir->filePath(QString::fromUtf8(name));
            QCOMPARE(Cli({"--journal", path, "report", "2", "-o", file}).code, int(Exit::Ok));
            const QString text = textOf(file);
            QVERIFY2(text.contains(named) == previous, qPrintable(text));
        }
        const auto issued = JournalProtocolNumbers(path).Issued(nullptr);
        // Three issues in the register: session 1's, then session 2's twice. Session 2's first
        // protocol shares session 1's workplace id exactly when previous is true, and its two
        // protocols always share one id.
        QCOMPARE(issued->size(), std::size_t{3});
        QVERIFY(!issued->at(0).workplaceId.isEmpty());
        QCOMPARE(issued->at(1).workplaceId == issued->at(0).workplaceId, previous);
        QCOMPARE(issued->at(2).workplaceId, issued->at(1).workplaceId);
    }

private:
    static QByteArray ReadAll(const QString& file) {
        QFile f(file);
        // An unreadable file gives an empty array, so comparing it with the planted bytes fails
        // instead of passing.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Drops the last four characters and appends ".odt", so it relies on the path ending in
    // ".pdf"; for example "второй.pdf" becomes "второй.odt".
    static QString EditableCopyPathOf(QString pdfPath) { return pdfPath.chopped(4) + ".odt"; }
};

QTEST_MAIN(TestCliReport)
#include "tst_clireport.moc"
