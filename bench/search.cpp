// The entry window's goods search over a catalogue of G goods (every tenth with a batch as
// well), as the sales entry runs it: a name fragment, a code, a barcode, a batch.
//
//   bench_search G sqlite
//   bench_search G postgres ["host=127.0.0.1 port=5432 user=postgres dbname=postgres"]
//
// On SQLite the floor beside the figure is the same statement run through the plain
// SQLite C API on the same file, every column of every row read.

#include "benchshop.h"

#include "core/documents/doctypes.h"
#include "core/documents/documentsession.h"
#include "core/documents/goodssearch.h"

#include <QCoreApplication>
#include <QTextStream>

#include <algorithm>

using namespace fm;
using fm::bench::BenchShop;
using fm::bench::Seconds;

namespace {

constexpr int kRepeats = 15;

double Median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Milliseconds per search through the plain C API, with the statement and values the entry
// window's search runs; negative on failure.
double FloorMilliseconds(BenchShop &shop, const QString &text)
{
    db::Params params{{"like", u'%' + text + u'%'}, {"text", text}};
    GoodsSearchShape shape;
    if (const auto index = SubstringIndexParams(shop.session.connections.MainConnection(), text)) {
        params.insert(*index);
        shape.substringIndex = true;
    }
    const auto times = fm::bench::TimeBareStatement(shop.session.folder.dataFile(),
                                                    GoodsSearchStatement(shape), params, kRepeats);
    return times ? Median(*times) : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int goods = args.value(1).toInt();
    const QString engine = args.value(2);
    if (goods <= 0 || engine.isEmpty()) {
        QTextStream(stderr) << "usage: bench_search G sqlite|postgres [CONNINFO]\n";
        return 2;
    }
    QString error;
    const std::unique_ptr<BenchShop> shop = BenchShop::Open(engine, args.value(3), &error);
    if (!shop || !shop->fillCatalogue(goods)) {
        QTextStream(stderr) << "cannot prepare the shop: " << error << '\n';
        return 1;
    }
    shop->session.settings.searchOwnWarehouseOnly = false; // the floor runs the same statement
    DocumentSession document(shop->session, *FindDocumentType(QStringLiteral("销售单")));
    document.setWarehouse(QStringLiteral("主仓库"));

    const int middle = std::max(1, goods / 2 + 1);
    const QStringList texts{BenchShop::GoodsName(middle), QString::number(middle),
                            BenchShop::Barcode(middle),
                            QStringLiteral("P%1").arg(std::max(10, middle / 10 * 10))};
    QTextStream out(stdout);
    out << QStringLiteral("%1, goods search over %2 goods (median of %3)\n")
               .arg(engine)
               .arg(goods)
               .arg(kRepeats);
    double worst = 0;
    for (const QString &text : texts) {
        QList<double> times;
        qsizetype rows = 0;
        for (int repeat = 0; repeat < kRepeats; ++repeat) {
            QElapsedTimer timer;
            timer.start();
            rows = document.searchGoods(text).rows.size();
            times.append(Seconds(timer) * 1000);
        }
        const double ms = Median(times);
        worst = std::max(worst, ms);
        out << QStringLiteral("  \"%1\": %2 rows, %3 ms").arg(text).arg(rows).arg(ms, 0, 'f', 2);
        if (!shop->isPostgres()) {
            const double floor = FloorMilliseconds(*shop, text);
            out << QStringLiteral(", floor (plain SQLite C API, same statement) %1 ms, ratio %2")
                       .arg(floor, 0, 'f', 2)
                       .arg(floor > 0 ? floor / ms : 0, 0, 'f', 2);
        }
        out << '\n';
    }
    out << QStringLiteral("slowest search: %1 ms (target under 40 ms)\n").arg(worst, 0, 'f', 2);
    return 0;
}
