// The floor for the command-line check: a bare Qt Core program that starts and ends.
#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return 0;
}
