// Draws the branding images of assets/branding/ with Qt: the window icon
// (PNG and .ico) and the sidebar logo, which the sidebar shows at half its
// size. Built and run by make_branding.sh; the results are committed.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

const QColor BLUE("#4166F5");
const QColor PURPLE("#8750F5");

// A rounded tile in a blue-to-purple gradient with a white mark of
// triangles: a tessellated "K".
QImage mark(int s) {
    QImage image(s, s, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient ground(0, 0, s, s);
    ground.setColorAt(0, BLUE);
    ground.setColorAt(1, PURPLE);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(0, 0, s, s), s * 0.22, s * 0.22);
    p.fillPath(tile, ground);
    auto at = [s](double x, double y) { return QPointF(s * x, s * y); };
    auto triangle = [&](QPointF a, QPointF b, QPointF c, QColor colour) {
        QPainterPath path;
        path.moveTo(a);
        path.lineTo(b);
        path.lineTo(c);
        path.closeSubpath();
        p.fillPath(path, colour);
    };
    const QColor white(Qt::white);
    QPainterPath stem;
    stem.addRect(QRectF(at(0.28, 0.24), at(0.43, 0.76)));
    p.fillPath(stem, white);
    triangle(at(0.47, 0.50), at(0.69, 0.24), at(0.77, 0.33), white);
    triangle(at(0.47, 0.50), at(0.77, 0.67), at(0.69, 0.76), white);
    triangle(at(0.47, 0.50), at(0.77, 0.33), at(0.77, 0.67), QColor(255, 255, 255, 140));
    return image;
}

bool save(const QImage& image, const QString& path) {
    if (image.save(path)) return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("assets/branding");
    bool ok = save(mark(256), out + "/kestrova-icon-256.png");

    QImageWriter ico(out + "/kestrova.ico", "ico");
    ok = ico.write(mark(48)) && ok;

    // The sidebar logo at twice the size it is shown, white on transparent.
    QImage logo(400, 84, QImage::Format_ARGB32_Premultiplied);
    logo.fill(Qt::transparent);
    {
        QPainter p(&logo);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.drawImage(QPoint(4, 4), mark(76));
        QFont font("DejaVu Sans");
        font.setBold(true);
        font.setPixelSize(44);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRect(96, 0, 300, 84), Qt::AlignVCenter | Qt::AlignLeft, "Kestrova");
    }
    ok = save(logo, out + "/kestrova-logo-sidebar.png") && ok;
    return ok ? 0 : 1;
}
