# The headers most files include, precompiled once per target (or per group of targets that
# share compile definitions) when TERVANE_PCH is on. Parsing Qt's and GoogleTest's headers
# is most of a clean build's compile time.
set(TERVANE_PCH_CORE
    <algorithm> <functional> <memory> <optional> <vector>
    <QByteArray> <QCoreApplication> <QDir> <QFile> <QFileInfo> <QList> <QObject> <QString>
    <QStringList>)
set(TERVANE_PCH_UI ${TERVANE_PCH_CORE}
    <QComboBox> <QDialog> <QHBoxLayout> <QLabel> <QLineEdit> <QPushButton> <QVBoxLayout>
    <QWidget>)
set(TERVANE_PCH_TEST_CORE ${TERVANE_PCH_CORE} <QProcess> <QTemporaryDir> <gtest/gtest.h>)
set(TERVANE_PCH_TEST_UI ${TERVANE_PCH_UI} <QApplication> <QProcess> <QTemporaryDir> <QTest>
    <gtest/gtest.h>)

# tervane_pch(target list): target precompiles the headers of list.
function(tervane_pch target list)
    if(TERVANE_PCH)
        target_precompile_headers(${target} PRIVATE ${${list}})
    endif()
endfunction()

# tervane_pch_reuse(target owner): target takes owner's precompiled headers; both must have
# the same compile options, and owner no definition that target gives another value.
function(tervane_pch_reuse target owner)
    if(TERVANE_PCH)
        target_precompile_headers(${target} REUSE_FROM ${owner})
    endif()
endfunction()
