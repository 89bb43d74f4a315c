#include "app/screenfit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QWidget>

namespace screenfit {
namespace {

// The frame a window manager put around the last window seen framed; before any window
// is, a title bar's height, so that the first placement leaves room for one.
QMargins g_frame;

class ScrollPage : public QScrollArea {
  public:
    QSize sizeHint() const override {
        const int frame = 2 * frameWidth();
        return widget() ? widget()->sizeHint() + QSize(frame, frame) : QScrollArea::sizeHint();
    }
};

QRect availableFor(const QWidget& window) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QMargins frameOf(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    const QMargins seen(inner.left() - frame.left(), inner.top() - frame.top(),
                        frame.right() - inner.right(), frame.bottom() - inner.bottom());
    if (!seen.isNull())
        return seen;
    if (!g_frame.isNull())
        return g_frame;
    return {0, window.style()->pixelMetric(QStyle::PM_TitleBarHeight), 0, 0};
}

bool fits(QSize size, QSize room) {
    return size.width() <= room.width() && size.height() <= room.height();
}

// The window's layout moves into a scroll area that becomes the window's only content.
void scrollContents(QWidget& window) {
    QLayout* contents = window.layout();
    if (!contents || qobject_cast<QMainWindow*>(&window))
        return;
    auto* inner = new QWidget;
    inner->setLayout(contents); // takes the layout and the widgets in it
    QScrollArea* area = scrolling(inner);
    auto* outer = new QVBoxLayout(&window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(area);
}

void shrinkToFit(QWidget& window) {
    const QSize room = roomFor(window);
    if (room.isEmpty() || fits(window.size(), room))
        return;
    const QSize wanted = window.size();
    if (!fits(window.minimumSizeHint(), room))
        scrollContents(window);
    window.setMinimumSize(window.minimumSizeHint().boundedTo(room));
    window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window.resize(wanted.boundedTo(room));
}

void moveOnScreen(QWidget& window) {
    const QRect screen = availableFor(window);
    if (screen.isEmpty())
        return;
    // The client area is set, not the position: before the window manager has framed a
    // window, Qt's position of it may mean its frame or its client area.
    const QRect outer = window.geometry().marginsAdded(frameOf(window));
    // Within the screen, or at its top left corner when even the frame is too large.
    const auto place = [](int at, int length, int start, int room) {
        return std::max(start, std::min(at, start + room - length));
    };
    const QPoint at(place(outer.x(), outer.width(), screen.left(), screen.width()),
                    place(outer.y(), outer.height(), screen.top(), screen.height()));
    if (at != outer.topLeft())
        window.setGeometry(window.geometry().translated(at - outer.topLeft()));
}

// Watches a window: fits it on each show, and again once the window manager has framed and
// placed it. While mapping a window the window manager may report it at the screen's corner
// for a moment: only where it settles counts.
class Keeper : public QObject {
  public:
    explicit Keeper(QWidget& window) : QObject(&window), m_window(window), m_settle(this) {
        m_settle.setSingleShot(true);
        m_settle.setInterval(kSettleMs);
        connect(&m_settle, &QTimer::timeout, this, [this] {
            if (!m_window.isVisible())
                return;
            m_framed = true;
            g_frame = frameOf(m_window);
            if (m_back && m_window.geometry().topLeft() != m_hidden.topLeft())
                m_window.setGeometry(QRect(m_hidden.topLeft(), m_window.size()));
            fit();
        });
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &m_window)
            return false;
        switch (event->type()) {
        case QEvent::Hide:
            m_hidden = m_window.geometry();
            m_placedHidden = false;
            break;
        case QEvent::Show:
            m_framed = false;
            // Shown again where nobody moved it: the window manager may take its place for
            // the frame's and move it by the frame's size each time; it goes back once framed.
            m_back = m_hidden.isValid() && !m_placedHidden;
            // A window whose place nobody chose is placed by the window manager, and moved
            // only if that leaves it off the screen.
            shrinkToFit(m_window);
            if (m_window.testAttribute(Qt::WA_Moved))
                moveOnScreen(m_window);
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Expose:
        case QEvent::WindowActivate:
            if (!m_window.isVisible()) {
                // The window system's moves of a hidden window are not where it opens.
                if (event->type() == QEvent::Move && !event->spontaneous())
                    m_placedHidden = true;
                break;
            }
            if (!m_framed) {
                if (m_window.frameGeometry() != m_window.geometry())
                    m_settle.start();
            } else if (event->type() == QEvent::Resize) {
                moveOnScreen(m_window); // a window that grows stays on the screen
            }
            break;
        default:
            break;
        }
        return false;
    }

  private:
    static constexpr int kSettleMs = 150;

    void fit() {
        shrinkToFit(m_window);
        moveOnScreen(m_window);
    }

    QWidget& m_window;
    QTimer m_settle;
    bool m_framed = false;
    QRect m_hidden; // where it was when last hidden
    bool m_back = false;
    bool m_placedHidden = false; // moved by the program while hidden
};

} // namespace

QScrollArea* scrolling(QWidget* page) {
    auto* area = new ScrollPage;
    area->setObjectName(page->objectName() + QStringLiteral("Scroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus); // Tab goes from the page's tab to its first control
    area->setWidgetResizable(true);
    // The page keeps the size it asks for, and scrolls instead of squeezing its fields.
    if (page->layout())
        page->layout()->setSizeConstraint(QLayout::SetFixedSize);
    area->setWidget(page);
    return area;
}

QSize roomFor(const QWidget& window) {
    const QMargins frame = frameOf(window);
    const QSize screen = availableFor(window).size();
    return {screen.width() - frame.left() - frame.right(),
            screen.height() - frame.top() - frame.bottom()};
}

bool fitsScreen(const QWidget& window, QSize wanted) {
    const QSize room = roomFor(window);
    return room.isEmpty() || fits(wanted, room);
}

void fitFixedSize(QWidget& window, QSize wanted) {
    window.setMinimumSize(0, 0);
    window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const QSize room = roomFor(window);
    if (room.isEmpty() || fits(wanted, room)) {
        window.setFixedSize(wanted);
        return;
    }
    window.setMinimumSize(window.minimumSizeHint().boundedTo(room));
    window.resize(wanted.boundedTo(room));
}

void keepOnScreen(QWidget& window) {
    window.installEventFilter(new Keeper(window));
}

} // namespace screenfit
