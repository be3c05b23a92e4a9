#include "norms/normsfile.h"
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>
#include <algorithm>
#include <map>

namespace {
struct Fault {
    QString text;
};

// A table's version as the file gives it: where it began, what of it has been read, and its values.
struct Section {
    NormTables::Table table = NormTables::Optimal;
    int line = 0;
    std::map<QString, int> fields; // field name: its line
    std::map<QString, int> rows;   // row key: its line
    std::array<bool, StayColumns> stayColumns{};
    NormTables values;
};

[[noreturn]] void Refuse(int line, const QString& what) {
    throw Fault{QStringLiteral("строка %1: %2").arg(line).arg(what)};
}

std::int32_t TenthsOf(const QString& token, int line) {
    static const QRegularExpression number(QStringLiteral("^(\\d{1,4})(?:[.,](\\d))?$"));
    const QRegularExpressionMatch m = number.match(token);
    if (!m.hasMatch())
        Refuse(line, QStringLiteral("«%1» не число (одна цифра после запятой, не больше)").arg(token));
    return m.captured(1).toInt() * 10 + (m.captured(2).isEmpty() ? 0 : m.captured(2).toInt());
}

TenthsRange RangeOf(const QStringList& t, qsizetype at, int line) {
    const TenthsRange r{TenthsOf(t[at], line), TenthsOf(t[at + 1], line)};
    if (r.from > r.to)
        Refuse(line, QStringLiteral("диапазон %1–%2 начинается выше, чем кончается").arg(t[at], t[at + 1]));
    return r;
}

TenthsRange HumidityOf(const QStringList& t, qsizetype at, int line) {
    const TenthsRange r = RangeOf(t, at, line);
    if (r.to > 1000)
        Refuse(line, QStringLiteral("влажность выше 100 %"));
    return r;
}

std::size_t CategoryOf(const QString& token, int line) {
    for (std::size_t c = 0; c < CategoryCount; ++c)
        if (token == CategoryKeys()[c])
            return c;
    Refuse(line, QStringLiteral("«%1» не категория работ (Iа, Iб, IIа, IIб, III: латинская I, русские а и б)")
                     .arg(token));
}

IrradiationSource SourceOf(const QString& token, int line) {
    if (token == QStringLiteral("нагретые"))
        return IrradiationSource::Heated;
    if (token == QStringLiteral("светящиеся"))
        return IrradiationSource::Glowing;
    Refuse(line, QStringLiteral("«%1» не вид источника (нагретые, светящиеся)").arg(token));
}

std::size_t PeriodIndexOf(const QString& token, int line) {
    if (const auto p = PeriodOf(token))
        return *p == Period::Warm ? 0 : 1;
    Refuse(line, QStringLiteral("«%1» не период года (тёплый, холодный)").arg(token));
}

class Reader {
public:
    QString title;
    std::vector<Section> sections;

    void line(const QString& text, int n) {
        if (text.startsWith(QLatin1Char('[')) && text.endsWith(QLatin1Char(']')))
            return begin(text.mid(1, text.size() - 2).trimmed(), n);
        if (const qsizetype eq = text.indexOf(QLatin1Char('=')); eq > 0)
            return field(text.left(eq).trimmed(), text.mid(eq + 1).trimmed(), n);
        if (sections.empty())
            Refuse(n, QStringLiteral("строка таблицы до названия таблицы в скобках: «%1»").arg(text));
        row(sections.back(), text, n);
    }

    NormBook finish(int lastLine) {
        if (titleLine_ == 0)
            Refuse(1, QStringLiteral("нет строки «название = ...»"));
        for (int t = 0; t < NormTables::RequiredTables; ++t)
            if (std::none_of(sections.begin(), sections.end(), [&](const Section& s) { return s.table == t; }))
                throw Fault{QStringLiteral("в файле нет таблицы %1 (файл кончается строкой %2)")
                                .arg(TableName(NormTables::Table(t)))
                                .arg(lastLine)};
        NormBook book;
        book.title = title;
        for (Section& s : sections) {
            complete(s);
            s.values.title = title;
            s.values.present[std::size_t(s.table)] = true;
            sort(s);
            auto& versions = book.versions[std::size_t(s.table)];
            const TableSource& mine = s.values.sources[std::size_t(s.table)];
            for (const NormTables& other : versions) {
                const TableSource& theirs = other.sources[std::size_t(s.table)];
                const bool apart = (theirs.until.isValid() && theirs.until < mine.since) ||
                                   (mine.until.isValid() && mine.until < theirs.since);
                if (!apart)
                    Refuse(s.line, QStringLiteral("таблица %1 действует в те же дни, что и её строки выше")
                                       .arg(TableName(s.table)));
            }
            versions.push_back(s.values);
        }
        for (auto& versions : book.versions)
            std::stable_sort(versions.begin(), versions.end(), [&](const NormTables& a, const NormTables& b) {
                const auto t = std::size_t(&versions - &book.versions[0]);
                return a.sources[t].since < b.sources[t].since;
            });
        return book;
    }

private:
    static void sort(Section& s) {
        auto& caps = s.values.humidityCaps;
        std::sort(caps.begin(), caps.end());
        auto& stay = s.values.stay;
        std::sort(stay.begin(), stay.end(), [](const auto& a, const auto& b) { return a.air < b.air; });
        auto& cold = s.values.coldStay;
        std::sort(cold.begin(), cold.end(), [](const auto& a, const auto& b) { return a.air > b.air; });
    }

    void begin(const QString& name, int n) {
        for (int t = 0; t < NormTables::TableCount; ++t) {
            if (TableName(NormTables::Table(t)) != QLatin1Char('[') + name + QLatin1Char(']'))
                continue;
            Section s;
            s.table = NormTables::Table(t);
            s.line = n;
            sections.push_back(std::move(s));
            return;
        }
        QStringList known;
        for (int t = 0; t < NormTables::TableCount; ++t)
            known << TableName(NormTables::Table(t));
        Refuse(n, QStringLiteral("неизвестная таблица [%1]; бывают %2")
                      .arg(name, known.join(QStringLiteral(", "))));
    }

    static QDate DateOf(const QString& value, int n) {
        const QDate d = QDate::fromString(value, QStringLiteral("dd.MM.yyyy"));
        if (!d.isValid())
            Refuse(n, QStringLiteral("«%1» не дата ДД.ММ.ГГГГ").arg(value));
        return d;
    }

    void field(const QString& key, const QString& value, int n) {
        if (value.isEmpty())
            Refuse(n, QStringLiteral("поле «%1» пустое").arg(key));
        if (sections.empty()) {
            if (key != QStringLiteral("название"))
                Refuse(n, QStringLiteral("неизвестное поле «%1» (до первой таблицы бывает только «название»)")
                              .arg(key));
            if (titleLine_)
                Refuse(n, QStringLiteral("название уже было (строка %1)").arg(titleLine_));
            titleLine_ = n;
            title = value;
            return;
        }
        Section& s = sections.back();
        if (const auto seen = s.fields.find(key); seen != s.fields.end())
            Refuse(n, QStringLiteral("поле «%1» уже было (строка %2)").arg(key).arg(seen->second));
        TableSource& source = s.values.sources[std::size_t(s.table)];
        if (key == QStringLiteral("документ")) {
            source.document = value;
        } else if (key == QStringLiteral("таблица")) {
            source.table = value;
        } else if (key == QStringLiteral("действует с")) {
            source.since = DateOf(value, n);
        } else if (key == QStringLiteral("действует по")) {
            source.until = DateOf(value, n);
        } else if (key == QStringLiteral("примечание")) {
            source.note = value;
        } else if (key == QStringLiteral("сверено")) {
            if (value != QStringLiteral("да") && value != QStringLiteral("нет"))
                Refuse(n, QStringLiteral("«сверено» бывает «да» или «нет», а не «%1»").arg(value));
            source.confirmed = value == QStringLiteral("да");
        } else {
            Refuse(n, QStringLiteral("неизвестное поле «%1» (бывают «документ», «таблица», «действует с», "
                                     "«действует по», «примечание», «сверено»)")
                          .arg(key));
        }
        s.fields[key] = n;
    }

    // A row's numbers apart: "22,0-24,0" (no blanks) is two numbers, and a dash alone stands for no time.
    static QStringList Tokens(QString text) {
        static const QRegularExpression between(QStringLiteral("(\\d)[-–—](?=\\d)"));
        static const QRegularExpression blanks(QStringLiteral("\\s+"));
        text.replace(between, QStringLiteral("\\1 "));
        return text.split(blanks, Qt::SkipEmptyParts);
    }

    static void expect(const Section& s, const QStringList& t, qsizetype count, const QString& what, int n) {
        if (t.size() != count)
            Refuse(n, QStringLiteral("в строке таблицы %1 нужно %2: %3; в ней %4")
                          .arg(TableName(s.table))
                          .arg(count)
                          .arg(what)
                          .arg(t.size()));
    }

    // A row's key once a table; shown as typed when it was given before.
    static void once(Section& s, const QString& key, int n, const QString& typed = {}) {
        if (const auto seen = s.rows.find(key); seen != s.rows.end())
            Refuse(n, QStringLiteral("строка «%1» уже была (строка %2)")
                          .arg(typed.isEmpty() ? key : typed)
                          .arg(seen->second));
        s.rows[key] = n;
    }

    // Five class bounds, each beyond the one before (rising, or falling for a cooling microclimate).
    static std::array<std::int32_t, 5> Bounds(const QStringList& t, qsizetype at, bool falling, int n) {
        std::array<std::int32_t, 5> b{};
        for (std::size_t k = 0; k < 5; ++k) {
            b[k] = TenthsOf(t[at + qsizetype(k)], n);
            if (k > 0 && (falling ? b[k] >= b[k - 1] : b[k] <= b[k - 1]))
                Refuse(n, QStringLiteral("границы классов не %1: %2 после %3")
                              .arg(falling ? QStringLiteral("убывают") : QStringLiteral("возрастают"),
                                   t[at + qsizetype(k)], t[at + qsizetype(k) - 1]));
        }
        return b;
    }

    // A time-of-stay row: the air temperature and the hours of each column.
    static NormTables::StayRow StayRowOf(Section& s, const QStringList& t, int n) {
        NormTables::StayRow r;
        r.air = TenthsOf(t[0], n);
        once(s, QString::number(r.air), n, t[0]);
        for (std::size_t k = 0; k < StayColumns; ++k) {
            const QString& h = t[qsizetype(k) + 1];
            if (h == QLatin1String("-") || h == QStringLiteral("–") || h == QStringLiteral("—"))
                continue;
            r.hours[k] = TenthsOf(h, n);
            if (*r.hours[k] == 0 || *r.hours[k] > 240)
                Refuse(n, QStringLiteral("время %1 ч не от 0,1 до 24 ч").arg(h));
            s.stayColumns[k] = true;
        }
        return r;
    }

    void row(Section& s, const QString& text, int n) {
        const QStringList t = Tokens(text);
        NormTables& v = s.values;
        switch (s.table) {
        case NormTables::Optimal: {
            expect(s, t, 6, QStringLiteral("период, категория, tв от и до, RH от и до"), n);
            const std::size_t p = PeriodIndexOf(t[0], n), c = CategoryOf(t[1], n);
            once(s, t[0] + QLatin1Char(' ') + t[1], n);
            v.optimalAir[p][c] = RangeOf(t, 2, n);
            v.optimalRh[p][c] = HumidityOf(t, 4, n);
            break;
        }
        case NormTables::Permissible: {
            expect(s, t, 8,
                   QStringLiteral("период, категория, tв ниже оптимальных от и до, выше оптимальных от и до, "
                                  "RH от и до"),
                   n);
            const std::size_t p = PeriodIndexOf(t[0], n), c = CategoryOf(t[1], n);
            once(s, t[0] + QLatin1Char(' ') + t[1], n);
            v.belowOptimalAir[p][c] = RangeOf(t, 2, n);
            v.aboveOptimalAir[p][c] = RangeOf(t, 4, n);
            if (v.belowOptimalAir[p][c].to >= v.aboveOptimalAir[p][c].from)
                Refuse(n, QStringLiteral("диапазон ниже оптимальных величин не ниже диапазона выше них"));
            v.permissibleRh[p][c] = HumidityOf(t, 6, n);
            break;
        }
        case NormTables::Humidity: {
            expect(s, t, 2, QStringLiteral("tв и наибольшая RH"), n);
            const std::int32_t air = TenthsOf(t[0], n), rh = TenthsOf(t[1], n);
            once(s, QString::number(air), n, t[0]);
            if (rh > 1000)
                Refuse(n, QStringLiteral("влажность выше 100 %"));
            v.humidityCaps.emplace_back(air, rh);
            break;
        }
        case NormTables::Thc: {
            expect(s, t, 3, QStringLiteral("категория, ТНС-индекс от и до"), n);
            const std::size_t c = CategoryOf(t[0], n);
            once(s, t[0], n);
            v.thc[c] = RangeOf(t, 1, n);
            break;
        }
        case NormTables::Classes: {
            expect(s, t, 6, QStringLiteral("категория и верхние границы классов 2, 3.1, 3.2, 3.3, 3.4"), n);
            const std::size_t c = CategoryOf(t[0], n);
            once(s, t[0], n);
            v.classBounds[c] = Bounds(t, 1, false, n);
            break;
        }
        case NormTables::Stay:
            expect(s, t, 4, QStringLiteral("tв и часы для Iа–Iб, IIа–IIб, III («-», где времени нет)"), n);
            v.stay.push_back(StayRowOf(s, t, n));
            break;
        case NormTables::Surfaces: {
            expect(s, t, 6, QStringLiteral("период, категория, оптимальная от и до, допустимая от и до"), n);
            const std::size_t p = PeriodIndexOf(t[0], n), c = CategoryOf(t[1], n);
            once(s, t[0] + QLatin1Char(' ') + t[1], n);
            v.optimalSurface[p][c] = RangeOf(t, 2, n);
            v.permissibleSurface[p][c] = RangeOf(t, 4, n);
            break;
        }
        case NormTables::AirSpeed: {
            expect(s, t, 5,
                   QStringLiteral("период, категория, оптимальная, допустимая при tв ниже и выше оптимальных"), n);
            const std::size_t p = PeriodIndexOf(t[0], n), c = CategoryOf(t[1], n);
            once(s, t[0] + QLatin1Char(' ') + t[1], n);
            v.optimalSpeed[p][c] = TenthsOf(t[2], n);
            v.speedBelow[p][c] = TenthsOf(t[3], n);
            v.speedAbove[p][c] = TenthsOf(t[4], n);
            break;
        }
        case NormTables::SpeedClass:
            expect(s, t, 1, QStringLiteral("скорость движения воздуха, с которой класс 3.1"), n);
            once(s, QStringLiteral("класс"), n);
            v.speedClass31 = TenthsOf(t[0], n);
            break;
        case NormTables::Irradiance: {
            expect(s, t, 4, QStringLiteral("источник, доля облучаемой поверхности от и до, %, и облучение, Вт/м²"),
                   n);
            NormTables::IrradianceRow r{SourceOf(t[0], n), RangeOf(t, 1, n), TenthsOf(t[3], n)};
            if (r.share.to > 1000)
                Refuse(n, QStringLiteral("доля поверхности больше 100 %"));
            once(s, t[0] + QLatin1Char(' ') + t[1] + QLatin1Char(' ') + t[2], n);
            v.irradiance.push_back(r);
            break;
        }
        case NormTables::IrradiatedAir: {
            expect(s, t, 2, QStringLiteral("категория и наибольшая tв при облучении"), n);
            const std::size_t c = CategoryOf(t[0], n);
            once(s, t[0], n);
            v.irradiatedAirCap[c] = TenthsOf(t[1], n);
            break;
        }
        case NormTables::IrradianceClasses:
            expect(s, t, 5, QStringLiteral("верхние границы классов 2, 3.1, 3.2, 3.3, 3.4, Вт/м²"), n);
            once(s, QStringLiteral("классы"), n);
            v.irradianceClassBounds = Bounds(t, 0, false, n);
            break;
        case NormTables::Differences: {
            expect(s, t, 7,
                   QStringLiteral("категория; оптимальные: по высоте, по горизонтали, за смену; допустимые: по "
                                  "высоте, по горизонтали, за смену"),
                   n);
            const std::size_t c = CategoryOf(t[0], n);
            once(s, t[0], n);
            v.optimalDifferences[c] = {TenthsOf(t[1], n), TenthsOf(t[2], n), TenthsOf(t[3], n)};
            v.permissibleDifferences[c] = {TenthsOf(t[4], n), TenthsOf(t[5], n), TenthsOf(t[6], n)};
            break;
        }
        case NormTables::ColdStay:
            expect(s, t, 4, QStringLiteral("tв и часы для Iа–Iб, IIа–IIб, III («-», где времени нет)"), n);
            v.coldStay.push_back(StayRowOf(s, t, n));
            break;
        case NormTables::CoolingClasses: {
            expect(s, t, 6, QStringLiteral("категория и нижние границы классов 2, 3.1, 3.2, 3.3, 3.4"), n);
            const std::size_t c = CategoryOf(t[0], n);
            once(s, t[0], n);
            v.coolingBounds[c] = Bounds(t, 1, true, n);
            break;
        }
        case NormTables::TableCount:
            break;
        }
    }

    // Every table has its source and every row it must have.
    static void complete(const Section& s) {
        const auto missing = [&](const QString& what) {
            Refuse(s.line, QStringLiteral("в таблице %1 нет %2").arg(TableName(s.table), what));
        };
        for (const char* key : {"документ", "таблица", "действует с"})
            if (!s.fields.count(QString::fromUtf8(key)))
                missing(QStringLiteral("поля «%1»").arg(QString::fromUtf8(key)));
        const TableSource& source = s.values.sources[std::size_t(s.table)];
        if (source.until.isValid() && source.until < source.since)
            Refuse(s.line, QStringLiteral("в таблице %1 «действует по» раньше, чем «действует с»")
                               .arg(TableName(s.table)));
        QStringList keys;
        switch (s.table) {
        case NormTables::Optimal:
        case NormTables::Permissible:
        case NormTables::Surfaces:
        case NormTables::AirSpeed:
            for (const Period p : {Period::Warm, Period::Cold})
                for (const QString& c : CategoryKeys())
                    keys << PeriodName(p) + QLatin1Char(' ') + c;
            break;
        case NormTables::Thc:
        case NormTables::Classes:
        case NormTables::IrradiatedAir:
        case NormTables::Differences:
            keys = QStringList(CategoryKeys().begin(), CategoryKeys().end());
            break;
        default:
            if (s.rows.empty())
                missing(QStringLiteral("ни одной строки"));
            break;
        }
        for (const QString& key : keys)
            if (!s.rows.count(key))
                missing(QStringLiteral("строки «%1»").arg(key));
        if (s.table == NormTables::Stay) {
            static const char* const columns[] = {"Iа–Iб", "IIа–IIб", "III"};
            for (std::size_t k = 0; k < StayColumns; ++k)
                if (!s.stayColumns[k])
                    missing(QStringLiteral("ни одного времени для категорий %1")
                                .arg(QString::fromUtf8(columns[k])));
        }
    }

    int titleLine_ = 0;
};
} // namespace

QString TableName(NormTables::Table table) {
    static const char* const names[] = {"[оптимальные величины]",
                                        "[допустимые величины]",
                                        "[предельная влажность]",
                                        "[ТНС-индекс]",
                                        "[классы условий труда]",
                                        "[время пребывания]",
                                        "[температура поверхностей]",
                                        "[скорость движения воздуха]",
                                        "[класс по скорости движения воздуха]",
                                        "[тепловое облучение]",
                                        "[температура воздуха при облучении]",
                                        "[классы по тепловому облучению]",
                                        "[перепады температуры воздуха]",
                                        "[время пребывания ниже допустимых величин]",
                                        "[классы охлаждающего микроклимата]"};
    return QString::fromUtf8(names[std::size_t(table)]);
}

std::optional<NormBook> ReadNorms(const QByteArray& text, QString* error) {
    Reader reader;
    int n = 0;
    try {
        for (QByteArray bytes : text.split('\n')) {
            ++n;
            if (n == 1 && bytes.startsWith("\xEF\xBB\xBF"))
                bytes.remove(0, 3);
            QStringDecoder utf8(QStringDecoder::Utf8);
            const QString line = QString(utf8.decode(bytes)).trimmed();
            if (utf8.hasError())
                Refuse(n, QStringLiteral("текст не в кодировке UTF-8"));
            if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
                reader.line(line, n);
        }
        if (text.endsWith('\n'))
            --n; // the text's last line ends with its line feed
        return reader.finish(n);
    } catch (const Fault& fault) {
        if (error)
            *error = fault.text;
        return std::nullopt;
    }
}
