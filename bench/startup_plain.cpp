// The peer of Tervane's start-up: a plain Qt main window holding the same kinds and numbers
// of controls as Tervane's main window (startup_tervane --controls counts them), built the
// plain way, every menu, pop-up and page made up front, with no logic behind them. Two
// pages of groups in columns, each page in a scroll area, in a tab widget; a menu bar and a
// status bar; the window fixed at the size it asks for. Ended once its first activation has
// been handled, as startup_bare is.
#include "peerwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace {

// What the main window holds, by kind, as the main window counts them.
struct Counts {
    int groups = 16;
    int generalGroups = 6;
    int labels = 69;
    int pushButtons = 26;
    int toolButtons = 12;
    int comboBoxes = 17;
    int spinBoxes = 16;
    int timeEdits = 1;
    int lineEdits = 23; // besides those inside the spin boxes
    int checkBoxes = 22;
    int radioButtons = 2;
    int lists = 3;
    int textEdits = 1;
    // Items of each menu of the menu bar.
    QList<int> menuItems{11, 1, 8, 4, 1, 2};
};

class PlainWindow : public QMainWindow {
  public:
    PlainWindow() {
        const Counts counts;
        for (int menu = 0; menu < counts.menuItems.size(); ++menu) {
            QMenu* each = menuBar()->addMenu(QStringLiteral("Menu &%1").arg(menu + 1));
            for (int item = 0; item < counts.menuItems.at(menu); ++item)
                each->addAction(QStringLiteral("Item %1").arg(item + 1));
        }
        QList<QGroupBox*> groups;
        QList<QFormLayout*> forms;
        for (int i = 0; i < counts.groups; ++i) {
            groups << new QGroupBox(QStringLiteral("Group %1").arg(i + 1));
            forms << new QFormLayout(groups.last());
        }
        // The controls go round the groups in turn, each a row of the group's form.
        int next = 0;
        const auto place = [&](int number, const std::function<QWidget*(int)>& make) {
            for (int i = 0; i < number; ++i) {
                forms.at(next % counts.groups)->addRow(make(i));
                ++next;
            }
        };
        int labels = counts.labels;
        const auto labelled = [&](QWidget* field) {
            auto* row = new QWidget;
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            if (labels > 0) {
                --labels;
                line->addWidget(new QLabel(QStringLiteral("Label %1").arg(labels)));
            }
            line->addWidget(field, 1);
            return row;
        };
        place(counts.comboBoxes, [&](int i) {
            auto* box = new QComboBox;
            for (int item = 0; item < 4; ++item)
                box->addItem(QStringLiteral("Choice %1.%2").arg(i).arg(item));
            return labelled(box);
        });
        place(counts.spinBoxes, [&](int) {
            auto* box = new QSpinBox;
            box->setRange(0, 99999);
            return labelled(box);
        });
        place(counts.timeEdits, [&](int) { return labelled(new QTimeEdit); });
        place(counts.lineEdits, [&](int) { return labelled(new QLineEdit); });
        place(counts.checkBoxes,
              [&](int i) { return new QCheckBox(QStringLiteral("Check box %1").arg(i)); });
        place(counts.radioButtons,
              [&](int i) { return new QRadioButton(QStringLiteral("Radio button %1").arg(i)); });
        place(counts.lists, [&](int i) {
            auto* list = new QListWidget;
            list->addItem(QStringLiteral("Item %1").arg(i));
            return list;
        });
        place(counts.textEdits, [&](int) { return new QPlainTextEdit; });
        place(counts.toolButtons, [&](int) {
            auto* button = new QToolButton;
            button->setText(QStringLiteral("..."));
            return labelled(button);
        });
        place(counts.pushButtons,
              [&](int i) { return new QPushButton(QStringLiteral("Button %1").arg(i)); });
        place(labels, [&](int i) { return new QLabel(QStringLiteral("Note %1").arg(i)); });

        auto* pages = new QTabWidget(this);
        pages->addTab(page(groups.mid(0, counts.generalGroups)), QStringLiteral("General"));
        pages->addTab(page(groups.mid(counts.generalGroups)), QStringLiteral("Advanced"));
        setCentralWidget(pages);
        statusBar()->showMessage(QStringLiteral("Ready"));
        setFixedSize(sizeHint());
    }

  protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::WindowActivate && !m_activated) {
            m_activated = true;
            peerwindow::quitAfterActivation(this);
        }
        return QMainWindow::event(event);
    }

  private:
    // The groups in three columns, in a scroll area.
    static QWidget* page(const QList<QGroupBox*>& groups) {
        auto* inner = new QWidget;
        auto* row = new QHBoxLayout(inner);
        const qsizetype perColumn = (groups.size() + 2) / 3;
        for (qsizetype from = 0; from < groups.size(); from += perColumn) {
            auto* column = new QVBoxLayout;
            for (QGroupBox* group : groups.mid(from, perColumn))
                column->addWidget(group);
            column->addStretch(1);
            row->addLayout(column);
        }
        auto* area = new QScrollArea;
        area->setFrameShape(QFrame::NoFrame);
        area->setWidgetResizable(true);
        area->setWidget(inner);
        area->setMinimumSize(inner->sizeHint());
        return area;
    }

    bool m_activated = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    PlainWindow window;
    window.show();
    LoopStall stall;
    const int status = peerwindow::execMeasuringStall(stall);
    return status;
}
