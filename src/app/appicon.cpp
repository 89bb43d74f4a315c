#include "app/appicon.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>

#include <array>

namespace {

constexpr std::array kSizes{16, 32, 48, 64, 128, 256};

// Knows the sizes from the list; the first pixmap asked for reads the images. Sizes are in
// device pixels, as the engine of an icon made from the files takes them.
class ShippedIconEngine : public QIconEngine {
  public:
    explicit ShippedIconEngine(const QString& pattern) : m_pattern(pattern) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const QPaintDevice* device = painter->device();
        const qreal ratio = device ? device->devicePixelRatio() : qApp->devicePixelRatio();
        painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return pixmap(size, mode, state).size();
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        // At a ratio of 1 the icon hands the size to its engine as it is.
        return loaded().pixmap(size, 1.0, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        QList<QSize> sizes;
        if (mode == QIcon::Normal && state == QIcon::Off) {
            for (const int size : kSizes)
                sizes.append(QSize(size, size));
        }
        return sizes;
    }
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("ShippedIconEngine"); }
    QIconEngine* clone() const override { return new ShippedIconEngine(*this); }

  private:
    const QIcon& loaded() {
        if (m_icon.isNull()) {
            for (const int size : kSizes)
                m_icon.addFile(m_pattern.arg(size));
        }
        return m_icon;
    }

    QString m_pattern;
    QIcon m_icon;
};

} // namespace

QIcon applicationIcon() {
    return iconFromFiles(QStringLiteral(":/icons/%1x%1/apps/org.tervane.Tervane.png"));
}

QIcon iconFromFiles(const QString& pattern) {
    return QIcon(new ShippedIconEngine(pattern));
}
