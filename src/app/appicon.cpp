#include "app/appicon.h"

#include <QIconEngine>

#include <array>

namespace {

constexpr std::array kSizes{16, 32, 48, 64, 128, 256};

// Answers what sizes there are from the list; anything else reads the images first.
class ShippedIconEngine : public QIconEngine {
  public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        read().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return read().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return read().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return read().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        if (m_icon.isNull() && mode == QIcon::Normal && state == QIcon::Off) {
            QList<QSize> sizes;
            for (const int size : kSizes)
                sizes.append(QSize(size, size));
            return sizes;
        }
        return read().availableSizes(mode, state);
    }
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("ShippedIconEngine"); }
    QIconEngine* clone() const override { return new ShippedIconEngine(*this); }

  private:
    const QIcon& read() {
        if (m_icon.isNull()) {
            for (const int size : kSizes)
                m_icon.addFile(
                    QStringLiteral(":/icons/%1x%1/apps/org.tervane.Tervane.png").arg(size));
        }
        return m_icon;
    }

    QIcon m_icon;
};

} // namespace

QIcon applicationIcon() {
    return QIcon(new ShippedIconEngine);
}
