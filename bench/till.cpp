// The till's goods look-up over a catalogue of G goods with two stock rows each (every
// tenth with a batch as well), for what a cashier enters: a 13-digit barcode, a scale
// label, pinyin initials, a two-character part of a name; and the whole cycle of scanning
// a barcode into the sale.
//
//   bench_till [G] sqlite
//   bench_till [G] postgres ["host=127.0.0.1 port=5432 user=postgres dbname=postgres"]
//
// On SQLite each look-up's figure stands beside the same statement with the same values run
// through the plain SQLite C API on the same file, every column of every row read. The
// till's figure includes what comes before that statement: the scale label's parsing and
// the trigram vocabulary read for a two-character text.

#include "benchshop.h"

#include "core/common/pinyin.h"
#include "core/db/runner.h"
#include "core/till/lookup.h"
#include "core/till/tillsession.h"

#include <QCoreApplication>
#include <QTextStream>

#include <algorithm>

using namespace fm;
using fm::bench::BenchShop;
using fm::bench::Seconds;

namespace {

constexpr int kRepeats = 200;
const QString kScalePrefix = QStringLiteral("2");

struct Figures
{
    double median = 0;
    double p99 = 0;
};

Figures Summarise(QList<double> times)
{
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2],
            times[std::min<qsizetype>(times.size() - 1, times.size() * 99 / 100)]};
}

// The statement and values the till's look-up runs first for an entry.
struct Statement
{
    QString sql;
    db::Params params;
};

Statement FirstStatement(db::Connection &main, const till::LookupSettings &settings,
                         const QString &entry)
{
    till::ScaleLabel label;
    if (till::ParseScaleLabel(settings.scale, entry, &label) == till::ScaleEntry::Label)
        return {till::LookupStatement(settings, true, false), {{"text", label.code}}};
    db::Params params{{"text", entry}, {"like", u'%' + entry + u'%'}};
    const std::optional<QVariantMap> index = SubstringIndexParams(main, entry);
    if (index)
        params.insert(*index);
    return {till::LookupStatement(settings, false, index.has_value()), params};
}

std::optional<Figures> Floor(const QString &path, const Statement &statement)
{
    const auto times =
        fm::bench::TimeBareStatement(path, statement.sql, statement.params, kRepeats);
    if (!times)
        return std::nullopt;
    return Summarise(*times);
}

QString Ms(double value)
{
    return QString::number(value, 'f', 3);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    int goods = 100000;
    if (!args.isEmpty() && args.first().toInt() > 0)
        goods = args.takeFirst().toInt();
    const QString engine = args.value(0);
    if (engine != QStringLiteral("sqlite") && engine != QStringLiteral("postgres")) {
        QTextStream(stderr) << "usage: bench_till [G] sqlite|postgres [CONNINFO]\n";
        return 2;
    }
    QString error;
    const std::unique_ptr<BenchShop> shop = BenchShop::Open(engine, args.value(1), &error);
    QTextStream out(stdout);
    out << QStringLiteral("%1: building %2 goods with two stock rows each...\n")
               .arg(engine)
               .arg(goods);
    out.flush();
    if (!shop
        || !shop->fillCatalogue(goods, BenchShop::GroceryName,
                                {QStringLiteral("主仓库"), QStringLiteral("二号仓")})) {
        QTextStream(stderr) << "cannot prepare the shop: " << error << '\n';
        return 1;
    }
    Session &session = shop->session;
    db::Run(session.connections.PrintConnection(), QStringLiteral("delete from 前台设置"));
    db::Run(session.connections.PrintConnection(),
            QStringLiteral("insert into 前台设置 (条码秤识别码, 商品编码位数, 条码秤输出类型) "
                           "values (:p, 5, '重量')"),
            {{"p", kScalePrefix}});
    const till::LookupSettings settings = till::ReadLookupSettings(session);

    const int middle = std::max(10000, goods / 2 + 7);
    const QString name = BenchShop::GroceryName(middle);
    // The item characters of the name: after the two-character brand.
    const QString namePart = name.mid(2, 2);
    const QList<std::pair<QString, QString>> entries{
        {QStringLiteral("13-digit barcode"), BenchShop::Barcode(middle)},
        {QStringLiteral("scale label"), kScalePrefix + QString::number(middle).right(5) + "01250"},
        {QStringLiteral("pinyin initials"), PinyinInitials(name).left(4)},
        {QStringLiteral("two-character name part"), namePart},
    };
    out << QStringLiteral("look-up over %1 goods, median and 99th percentile of %2 runs, ms\n")
               .arg(goods)
               .arg(kRepeats);
    for (const auto &[label, entry] : entries) {
        QList<double> times;
        qsizetype rows = 0;
        for (int repeat = 0; repeat < kRepeats; ++repeat) {
            QElapsedTimer timer;
            timer.start();
            rows = till::LookupGoods(session, settings, entry, QStringLiteral("主仓库"))
                       .rows.rows.size();
            times.append(Seconds(timer) * 1000);
        }
        const Figures figures = Summarise(times);
        out << QStringLiteral("  %1 \"%2\": %3 rows, median %4, p99 %5")
                   .arg(label, entry)
                   .arg(rows)
                   .arg(Ms(figures.median), Ms(figures.p99));
        if (!shop->isPostgres()) {
            const Statement statement =
                FirstStatement(session.connections.MainConnection(), settings, entry);
            if (const std::optional<Figures> floor = Floor(session.folder.dataFile(), statement))
                out << QStringLiteral("; bare SQLite median %1, p99 %2; ratio %3")
                           .arg(Ms(floor->median), Ms(floor->p99))
                           .arg(floor->median / figures.median, 0, 'f', 2);
        }
        out << '\n';
        out.flush();
    }

    // Scan to line: the look-up, the line written on the workstation and the sale re-priced,
    // on sales of up to twenty lines.
    till::TillSession sale(session);
    QList<double> cycles;
    for (int scan = 0; scan < kRepeats; ++scan) {
        if (scan % 20 == 0) {
            db::Run(session.connections.PrintConnection(),
                    QStringLiteral("delete from 临时数据表 where 表类 = '当前前台销售单'"));
        }
        const QString barcode = BenchShop::Barcode(1 + (scan * 37) % goods);
        QElapsedTimer timer;
        timer.start();
        sale.lookup(barcode);
        if (!sale.enter(0)) {
            QTextStream(stderr) << "scan failed: " << barcode << '\n';
            return 1;
        }
        cycles.append(Seconds(timer) * 1000);
    }
    const Figures cycle = Summarise(cycles);
    out << QStringLiteral("  scan to line through the till: median %1, p99 %2\n")
               .arg(Ms(cycle.median), Ms(cycle.p99));
    out << QStringLiteral("targets at 100,000 goods: barcode and scale label under 2 ms, a "
                          "two-character name part under 20 ms\n");
    return 0;
}
