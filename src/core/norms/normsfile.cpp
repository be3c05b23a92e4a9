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

// Where a table began and what of it has been read.
struct Section {
    int line = 0;
    std::map<QString, int> fields; // field name: its line
    std::map<QString, int> rows;   // row key: its line
    std::array<bool, StayColumns> stayColumns{};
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

std::size_t PeriodIndexOf(const QString& token, int line) {
    if (const auto p = PeriodOf(token))
        return *p == Period::Warm ? 0 : 1;
    Refuse(line, QStringLiteral("«%1» не период года (тёплый, холодный)").arg(token));
}

class Reader {
public:
    NormTables tables;

    void line(const QString& text, int n) {
        if (text.startsWith(QLatin1Char('[')) && text.endsWith(QLatin1Char(']')))
            return begin(text.mid(1, text.size() - 2).trimmed(), n);
        if (const qsizetype eq = text.indexOf(QLatin1Char('=')); eq > 0)
            return field(text.left(eq).trimmed(), text.mid(eq + 1).trimmed(), n);
        if (!current_)
            Refuse(n, QStringLiteral("строка таблицы до названия таблицы в скобках: «%1»").arg(text));
        row(text, n);
    }

    void finish(int lastLine) {
        if (titleLine_ == 0)
            Refuse(1, QStringLiteral("нет строки «название = ...»"));
        for (int t = 0; t < NormTables::TableCount; ++t)
            if (sections_[std::size_t(t)].line == 0)
                throw Fault{QStringLiteral("в файле нет таблицы %1 (файл кончается строкой %2)")
                                .arg(TableName(NormTables::Table(t)))
                                .arg(lastLine)};
        for (int t = 0; t < NormTables::TableCount; ++t)
            complete(NormTables::Table(t));
    }

private:
    void begin(const QString& name, int n) {
        for (int t = 0; t < NormTables::TableCount; ++t) {
            if (TableName(NormTables::Table(t)) != QLatin1Char('[') + name + QLatin1Char(']'))
                continue;
            Section& s = sections_[std::size_t(t)];
            if (s.line)
                Refuse(n, QStringLiteral("таблица [%1] уже была (строка %2)").arg(name).arg(s.line));
            s.line = n;
            current_ = NormTables::Table(t);
            return;
        }
        QStringList known;
        for (int t = 0; t < NormTables::TableCount; ++t)
            known << TableName(NormTables::Table(t));
        Refuse(n, QStringLiteral("неизвестная таблица [%1]; бывают %2")
                      .arg(name, known.join(QStringLiteral(", "))));
    }

    void field(const QString& key, const QString& value, int n) {
        if (value.isEmpty())
            Refuse(n, QStringLiteral("поле «%1» пустое").arg(key));
        if (!current_) {
            if (key != QStringLiteral("название"))
                Refuse(n, QStringLiteral("неизвестное поле «%1» (до первой таблицы бывает только «название»)")
                              .arg(key));
            if (titleLine_)
                Refuse(n, QStringLiteral("название уже было (строка %1)").arg(titleLine_));
            titleLine_ = n;
            tables.title = value;
            return;
        }
        Section& s = sections_[std::size_t(*current_)];
        if (const auto seen = s.fields.find(key); seen != s.fields.end())
            Refuse(n, QStringLiteral("поле «%1» уже было (строка %2)").arg(key).arg(seen->second));
        TableSource& source = tables.sources[std::size_t(*current_)];
        if (key == QStringLiteral("документ")) {
            source.document = value;
        } else if (key == QStringLiteral("таблица")) {
            source.table = value;
        } else if (key == QStringLiteral("действует с")) {
            source.since = QDate::fromString(value, QStringLiteral("dd.MM.yyyy"));
            if (!source.since.isValid())
                Refuse(n, QStringLiteral("«%1» не дата ДД.ММ.ГГГГ").arg(value));
        } else if (key == QStringLiteral("примечание")) {
            source.note = value;
        } else {
            Refuse(n, QStringLiteral("неизвестное поле «%1» (бывают «документ», «таблица», «действует с», "
                                     "«примечание»)")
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

    void expect(const QStringList& t, qsizetype count, const QString& what, int n) {
        if (t.size() != count)
            Refuse(n, QStringLiteral("в строке таблицы %1 нужно %2: %3; в ней %4")
                          .arg(TableName(*current_))
                          .arg(count)
                          .arg(what)
                          .arg(t.size()));
    }

    // A row's key once a table; shown as typed when it was given before.
    void once(const QString& key, int n, const QString& typed = {}) {
        auto& rows = sections_[std::size_t(*current_)].rows;
        if (const auto seen = rows.find(key); seen != rows.end())
            Refuse(n, QStringLiteral("строка «%1» уже была (строка %2)")
                          .arg(typed.isEmpty() ? key : typed)
                          .arg(seen->second));
        rows[key] = n;
    }

    void row(const QString& text, int n) {
        const QStringList t = Tokens(text);
        switch (*current_) {
        case NormTables::Optimal: {
            expect(t, 6, QStringLiteral("период, категория, tв от и до, RH от и до"), n);
            const std::size_t p = PeriodIndexOf(t[0], n), c = CategoryOf(t[1], n);
            once(t[0] + QLatin1Char(' ') + t[1], n);
            tables.optimalAir[p][c] = RangeOf(t, 2, n);
            tables.optimalRh[p][c] = HumidityOf(t, 4, n);
            break;
        }
        case NormTables::Permissible: {
            expect(t, 8,
                   QStringLiteral("период, категория, tв ниже оптимальных от и до, выше оптимальных от и до, "
                                  "RH от и до"),
                   n);
            const std::size_t p = PeriodIndexOf(t[0], n), c = CategoryOf(t[1], n);
            once(t[0] + QLatin1Char(' ') + t[1], n);
            tables.belowOptimalAir[p][c] = RangeOf(t, 2, n);
            tables.aboveOptimalAir[p][c] = RangeOf(t, 4, n);
            if (tables.belowOptimalAir[p][c].to >= tables.aboveOptimalAir[p][c].from)
                Refuse(n, QStringLiteral("диапазон ниже оптимальных величин не ниже диапазона выше них"));
            tables.permissibleRh[p][c] = HumidityOf(t, 6, n);
            break;
        }
        case NormTables::Humidity: {
            expect(t, 2, QStringLiteral("tв и наибольшая RH"), n);
            const std::int32_t air = TenthsOf(t[0], n), rh = TenthsOf(t[1], n);
            once(QString::number(air), n, t[0]);
            if (rh > 1000)
                Refuse(n, QStringLiteral("влажность выше 100 %"));
            tables.humidityCaps.emplace_back(air, rh);
            break;
        }
        case NormTables::Thc: {
            expect(t, 3, QStringLiteral("категория, ТНС-индекс от и до"), n);
            const std::size_t c = CategoryOf(t[0], n);
            once(t[0], n);
            tables.thc[c] = RangeOf(t, 1, n);
            break;
        }
        case NormTables::Classes: {
            expect(t, 6, QStringLiteral("категория и верхние границы классов 2, 3.1, 3.2, 3.3, 3.4"), n);
            const std::size_t c = CategoryOf(t[0], n);
            once(t[0], n);
            for (std::size_t k = 0; k < 5; ++k) {
                tables.classBounds[c][k] = TenthsOf(t[qsizetype(k) + 1], n);
                if (k > 0 && tables.classBounds[c][k] <= tables.classBounds[c][k - 1])
                    Refuse(n, QStringLiteral("границы классов не возрастают: %1 после %2")
                                  .arg(t[qsizetype(k) + 1], t[qsizetype(k)]));
            }
            break;
        }
        case NormTables::Stay: {
            expect(t, 4, QStringLiteral("tв и часы для Iа–Iб, IIа–IIб, III («-», где времени нет)"), n);
            NormTables::StayRow r;
            r.air = TenthsOf(t[0], n);
            once(QString::number(r.air), n, t[0]);
            for (std::size_t k = 0; k < StayColumns; ++k) {
                const QString& h = t[qsizetype(k) + 1];
                if (h == QLatin1String("-") || h == QStringLiteral("–") || h == QStringLiteral("—"))
                    continue;
                r.hours[k] = TenthsOf(h, n);
                if (*r.hours[k] == 0 || *r.hours[k] > 240)
                    Refuse(n, QStringLiteral("время %1 ч не от 0,1 до 24 ч").arg(h));
                sections_[NormTables::Stay].stayColumns[k] = true;
            }
            tables.stay.push_back(r);
            break;
        }
        case NormTables::TableCount:
            break;
        }
    }

    // Every table has its source and every row it must have.
    void complete(NormTables::Table t) {
        const Section& s = sections_[std::size_t(t)];
        const auto missing = [&](const QString& what) {
            Refuse(s.line, QStringLiteral("в таблице %1 нет %2").arg(TableName(t), what));
        };
        for (const char* key : {"документ", "таблица", "действует с"})
            if (!s.fields.count(QString::fromUtf8(key)))
                missing(QStringLiteral("поля «%1»").arg(QString::fromUtf8(key)));
        QStringList keys;
        if (t == NormTables::Optimal || t == NormTables::Permissible) {
            for (const Period p : {Period::Warm, Period::Cold})
                for (const QString& c : CategoryKeys())
                    keys << PeriodName(p) + QLatin1Char(' ') + c;
        } else if (t == NormTables::Thc || t == NormTables::Classes) {
            keys = QStringList(CategoryKeys().begin(), CategoryKeys().end());
        } else if (s.rows.empty()) {
            missing(QStringLiteral("ни одной строки"));
        }
        for (const QString& key : keys)
            if (!s.rows.count(key))
                missing(QStringLiteral("строки «%1»").arg(key));
        if (t == NormTables::Stay) {
            static const char* const columns[] = {"Iа–Iб", "IIа–IIб", "III"};
            for (std::size_t k = 0; k < StayColumns; ++k)
                if (!s.stayColumns[k])
                    missing(QStringLiteral("ни одного времени для категорий %1")
                                .arg(QString::fromUtf8(columns[k])));
        }
    }

    std::optional<NormTables::Table> current_;
    std::array<Section, NormTables::TableCount> sections_{};
    int titleLine_ = 0;
};
} // namespace

QString TableName(NormTables::Table table) {
    static const char* const names[] = {"[оптимальные величины]", "[допустимые величины]",
                                        "[предельная влажность]", "[ТНС-индекс]",
                                        "[классы условий труда]", "[время пребывания]"};
    return QString::fromUtf8(names[std::size_t(table)]);
}

std::optional<NormTables> ReadNorms(const QByteArray& text, QString* error) {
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
        reader.finish(n);
    } catch (const Fault& fault) {
        if (error)
            *error = fault.text;
        return std::nullopt;
    }
    auto& caps = reader.tables.humidityCaps;
    std::sort(caps.begin(), caps.end());
    auto& stay = reader.tables.stay;
    std::sort(stay.begin(), stay.end(), [](const auto& a, const auto& b) { return a.air < b.air; });
    return reader.tables;
}
