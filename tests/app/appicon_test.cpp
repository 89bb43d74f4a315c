// The application icon reads its images only when asked for one, and hands them out as an
// icon made from the files at once does.
#include "app/appicon.h"
#include "support/tempdir.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace {

const int kSizes[] = {16, 32, 48, 64, 128, 256};

class AppIcon : public TempDirTest {
  protected:
    QString pattern() const { return path(QStringLiteral("icon-%1.png")); }

    // Each size its own colour, with a dark corner that shows how an image was scaled.
    void writeImages() const {
        for (const int size : kSizes) {
            QImage image(size, size, QImage::Format_ARGB32);
            image.fill(QColor(size % 256, 255 - size % 256, 128));
            QPainter painter(&image);
            painter.fillRect(0, 0, size / 4 + 1, size / 3 + 1, Qt::black);
            painter.end();
            ASSERT_TRUE(image.save(pattern().arg(size)));
        }
    }
};

QIcon readAtOnce(const QString& pattern) {
    QIcon icon;
    for (const int size : kSizes)
        icon.addFile(pattern.arg(size));
    return icon;
}

TEST_F(AppIcon, ReadsTheImagesOnlyWhenAPixmapIsAskedFor) {
    const QIcon icon = iconFromFiles(pattern()); // the files do not exist yet
    writeImages();
    EXPECT_FALSE(icon.isNull());
    const QImage shown = icon.pixmap(QSize(32, 32), 1.0).toImage();
    EXPECT_EQ(shown, QImage(pattern().arg(32)).convertToFormat(shown.format()));
}

TEST_F(AppIcon, HandsOutWhatAnIconMadeFromTheFilesDoes) {
    writeImages();
    const QIcon late = iconFromFiles(pattern());
    const QIcon early = readAtOnce(pattern());
    EXPECT_EQ(late.availableSizes(), early.availableSizes());
    for (const qreal ratio : {1.0, 1.5, 2.0}) {
        for (const QSize size : {QSize(16, 16), QSize(20, 20), QSize(48, 48), QSize(100, 100),
                                 QSize(300, 300), QSize(64, 32)}) {
            const QPixmap got = late.pixmap(size, ratio);
            const QPixmap want = early.pixmap(size, ratio);
            const std::string at = std::to_string(size.width()) + "x" +
                                   std::to_string(size.height()) + " at " + std::to_string(ratio);
            EXPECT_EQ(got.size(), want.size()) << at;
            EXPECT_EQ(got.devicePixelRatio(), want.devicePixelRatio()) << at;
            EXPECT_EQ(got.toImage(), want.toImage()) << at;
            EXPECT_EQ(late.actualSize(size), early.actualSize(size)) << at;
        }
    }
    EXPECT_EQ(late.pixmap(QSize(32, 32), 1.0, QIcon::Disabled).toImage(),
              early.pixmap(QSize(32, 32), 1.0, QIcon::Disabled).toImage());
}

} // namespace
