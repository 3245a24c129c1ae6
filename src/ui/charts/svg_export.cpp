/*
 * Writes a QCustomPlot chart as an SVG file through a custom QPaintEngine. The engine turns each
 * painter call into SVG element text in a body string, and each clip change into a clipPath in a
 * defs string. State changes arrive through updateState, and the pen, brush and transform stored
 * there shape every later element. TSvgPaintDevice owns the engine and reports fixed 96 dpi
 * metrics. ExportPlotSvg paints the plot onto the device, ends the painter, assembles the document
 * and writes it atomically, turning an Error into false and a message.
 */
#include "ui/charts/svg_export.h"

#include <qcustomplot.h>

#include <QBuffer>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTextItem>

#include "core/atomic_file.h"
#include "core/errors.h"

namespace ws::ui {

namespace {
// Eight significant digits keep coordinates short; for example, 0.123456789 becomes "0.12345679".
QString Num(double v) { return QString::number(v, 'g', 8); }

QString Escape(const QString& s) { return s.toHtmlEscaped(); }

QString ColorAttr(const char* name, const QColor& c) {
    QString a = QStringLiteral(" %1=\"%2\"").arg(QLatin1String(name), c.name(QColor::HexRgb));
    // The opacity attribute is added only below full alpha. Alpha 128 gives
    // fill-opacity="0.50196078".
    if (c.alpha() < 255) a += QStringLiteral(" %1-opacity=\"%2\"").arg(QLatin1String(name), Num(c.alphaF()));
    return a;
}
} // namespace

class TSvgPaintEngine : public QPaintEngine {
public:
    // Claiming every feature tells QPainter that this engine handles all drawing itself, so
    // QPainter emulates none.
    TSvgPaintEngine(int width, int height) : QPaintEngine(QPaintEngine::AllFeatures), width_(width), height_(height) {}

    // Each begin clears the previous output and restarts clip numbering.
    bool begin(QPaintDevice*) override {
        body_.clear();
        defs_.clear();
        clipId_ = 0;
        currentClip_.clear();
        return true;
    }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& state) override {
        if (state.state() & DirtyPen) pen_ = state.pen();
        if (state.state() & DirtyBrush) brush_ = state.brush();
        if (state.state() & DirtyTransform) transform_ = state.transform();
        if (state.state() & DirtyFont) font_ = state.font();
        // The clip is recomputed on transform changes too, because its rectangle is stored already
        // mapped into device coordinates.
        if (state.state() & (DirtyClipPath | DirtyClipRegion | DirtyClipEnabled | DirtyTransform)) UpdateClip();
    }

    void drawPath(const QPainterPath& path) override {
        QString d;
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            switch (e.type) {
                case QPainterPath::MoveToElement: d += QStringLiteral("M%1 %2").arg(Num(e.x), Num(e.y)); break;
                case QPainterPath::LineToElement: d += QStringLiteral("L%1 %2").arg(Num(e.x), Num(e.y)); break;
                // In a Qt path, a curve element holds the first control point, and the two data
                // elements after it hold the second control point and the end point, which gives
                // "C x1 y1 x2 y2 x y".
                case QPainterPath::CurveToElement: d += QStringLiteral("C%1 %2").arg(Num(e.x), Num(e.y)); break;
                case QPainterPath::CurveToDataElement: d += QStringLiteral(" %1 %2").arg(Num(e.x), Num(e.y)); break;
            }
        }
        Emit(QStringLiteral("<path d=\"%1\"").arg(d), true, path.fillRule() == Qt::OddEvenFill);
    }

    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
        QString pts;
        for (int i = 0; i < count; ++i) pts += Num(points[i].x()) + QLatin1Char(',') + Num(points[i].y()) + QLatin1Char(' ');
        // Polylines are never filled. OddEvenMode gives the evenodd rule, while the other modes
        // keep SVG's default nonzero rule.
        const bool polyline = mode == PolylineMode;
        Emit(QStringLiteral("<%1 points=\"%2\"").arg(polyline ? QStringLiteral("polyline") : QStringLiteral("polygon"), pts),
             !polyline, mode == OddEvenMode);
    }

    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // Only the source rectangle of the pixmap is encoded, as an inline base64 PNG, and it is
        // stretched to the target rectangle.
        pm.copy(sr.toRect()).save(&buffer, "PNG");
        body_ += QStringLiteral("<image x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\"%5 href=\"data:image/png;base64,%6\"/>\n")
                     .arg(Num(r.x()), Num(r.y()), Num(r.width()), Num(r.height()), Common(),
                          QString::fromLatin1(bytes.toBase64()));
    }

    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        const QFont f = item.font();
        // The size is the font's pixel size when set, otherwise its point size at 96 dpi: 9 pt
        // gives 12 px. The text colour is the pen colour.
        QString style = QStringLiteral(" font-family=\"%1\" font-size=\"%2px\"").arg(Escape(f.family()), Num(f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF() * 96.0 / 72.0));
        if (f.weight() != QFont::Normal) style += QStringLiteral(" font-weight=\"%1\"").arg(static_cast<int>(f.weight()));
        if (f.italic()) style += QStringLiteral(" font-style=\"italic\"");
        body_ += QStringLiteral("<text x=\"%1\" y=\"%2\"%3%4%5 xml:space=\"preserve\">%6</text>\n")
                     .arg(Num(p.x()), Num(p.y()), style, ColorAttr("fill", pen_.color()), Common(), Escape(item.text()));
    }

    QString Document() const {
        // The viewBox equals the device size, so one SVG unit is one device pixel. The defs hold
        // the clip paths that body elements refer to.
        return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"%1\" height=\"%2\" "
                              "viewBox=\"0 0 %1 %2\">\n<defs>\n%3</defs>\n%4</svg>\n")
            .arg(width_)
            .arg(height_)
            .arg(defs_, body_);
    }

private:
    void UpdateClip() {
        QPainter* p = painter();
        // With clipping off, later elements are written without a group.
        if (!p || !p->hasClipping()) {
            currentClip_.clear();
            return;
        }
        // Only the clip's bounding rectangle is kept. Every change creates a new id (clip1, clip2
        // and so on), even when the rectangle repeats.
        const QRectF r = p->transform().mapRect(p->clipBoundingRect());
        const QString id = QStringLiteral("clip%1").arg(++clipId_);
        defs_ += QStringLiteral("<clipPath id=\"%1\"><rect x=\"%2\" y=\"%3\" width=\"%4\" height=\"%5\"/></clipPath>\n")
                     .arg(id, Num(r.x()), Num(r.y()), Num(r.width()), Num(r.height()));
        currentClip_ = id;
    }

    // Transform and clip shared by every element.
    QString Common() const {
        QString a;
        // The SVG matrix(a b c d e f) order matches QTransform's m11, m12, m21, m22, dx, dy.
        if (!transform_.isIdentity())
            a += QStringLiteral(" transform=\"matrix(%1 %2 %3 %4 %5 %6)\"")
                     .arg(Num(transform_.m11()), Num(transform_.m12()), Num(transform_.m21()), Num(transform_.m22()),
                          Num(transform_.dx()), Num(transform_.dy()));
        return a;
    }

    void Emit(const QString& open, bool fill, bool oddEven) {
        QString a = open;
        if (fill && brush_.style() != Qt::NoBrush) {
            QColor c = brush_.color();
            // A gradient brush is written as the solid colour of its first stop.
            if (brush_.gradient() && !brush_.gradient()->stops().isEmpty()) c = brush_.gradient()->stops().first().second;
            a += ColorAttr("fill", c);
            if (oddEven) a += QStringLiteral(" fill-rule=\"evenodd\"");
        } else {
            a += QStringLiteral(" fill=\"none\"");
        }
        if (pen_.style() == Qt::NoPen) {
            a += QStringLiteral(" stroke=\"none\"");
        } else {
            a += ColorAttr("stroke", pen_.color());
            // A zero-width pen is drawn 1 unit wide and marked non-scaling, like a cosmetic pen.
            const double w = pen_.widthF() > 0 ? pen_.widthF() : 1.0;
            a += QStringLiteral(" stroke-width=\"%1\"").arg(Num(w));
            if (pen_.isCosmetic() || pen_.widthF() == 0) a += QStringLiteral(" vector-effect=\"non-scaling-stroke\"");
            // Qt's dash pattern is in units of the pen width, whatever the style (custom ones included).
            if (pen_.style() != Qt::SolidLine) {
                QStringList dashes;
                // Qt's DashLine pattern 4,2 at width 2 becomes "8,4".
                for (const qreal d : pen_.dashPattern()) dashes << Num(d * w);
                if (!dashes.isEmpty()) a += QStringLiteral(" stroke-dasharray=\"%1\"").arg(dashes.join(QLatin1Char(',')));
            }
            // SVG's default cap is butt, which equals Qt's FlatCap, so only round or square caps
            // are written. Miter joins likewise rely on SVG's default.
            if (pen_.capStyle() != Qt::FlatCap)
                a += pen_.capStyle() == Qt::RoundCap ? QStringLiteral(" stroke-linecap=\"round\"")
                                                    : QStringLiteral(" stroke-linecap=\"square\"");
            if (pen_.joinStyle() == Qt::RoundJoin) a += QStringLiteral(" stroke-linejoin=\"round\"");
            else if (pen_.joinStyle() == Qt::BevelJoin) a += QStringLiteral(" stroke-linejoin=\"bevel\"");
        }
        a += Common() + QStringLiteral("/>");
        // The clip rectangle is in device coordinates: the wrapping group is untransformed.
        if (!currentClip_.isEmpty())
            body_ += QStringLiteral("<g clip-path=\"url(#%1)\">%2</g>\n").arg(currentClip_, a);
        else
            body_ += a + QLatin1Char('\n');
    }

    int width_, height_;
    QPen pen_;
    QBrush brush_;
    QFont font_;
    QTransform transform_;
    QString body_, defs_;
    QString currentClip_;
    // The counter only grows during one painting, so clip ids within a document never repeat.
    int clipId_ = 0;
};

TSvgPaintDevice::TSvgPaintDevice(int width, int height)
    : width_(width), height_(height), engine_(std::make_unique<TSvgPaintEngine>(width, height)) {}

TSvgPaintDevice::~TSvgPaintDevice() = default;

QPaintEngine* TSvgPaintDevice::paintEngine() const { return engine_.get(); }

QString TSvgPaintDevice::Svg() const { return engine_->Document(); }

int TSvgPaintDevice::metric(PaintDeviceMetric m) const {
    switch (m) {
        case PdmWidth: return width_;
        case PdmHeight: return height_;
        // 960 px gives 254 mm, that is 25.4 mm per 96 px. Integer division truncates, so 100 px
        // gives 26 mm.
        case PdmWidthMM: return width_ * 254 / 960;
        case PdmHeightMM: return height_ * 254 / 960;
        case PdmNumColors: return 0x7fffffff;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
        default: return 0;
    }
}

bool ExportPlotSvg(QCustomPlot* plot, const QString& fileName, int width, int height, QString* error) {
    // The device owns the engine that collects the SVG text.
    TSvgPaintDevice device(width, height);
    {
        // The painter lives in its own scope, so painting has ended before the SVG text is read
        // below.
        QCPPainter painter(&device);
        plot->toPainter(&painter, width, height);
    }
    const QByteArray bytes = device.Svg().toUtf8();
    try {
        // The write goes through WriteFileAtomic, and only its Error exceptions are caught and
        // turned into the message.
        WriteFileAtomic(std::filesystem::path(fileName.toStdString()), std::string_view(bytes.constData(), bytes.size()));
    } catch (const Error& e) {
        if (error) *error = QString::fromStdString(e.what());
        return false;
    }
    return true;
}

} // namespace ws::ui
