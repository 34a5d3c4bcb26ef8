# Precompiled headers: the standard library, Qt and GoogleTest make up most
# of every translation unit (well over 100,000 lines each), parsed again for
# each of hundreds of files. Only outside headers go here, so editing the
# project's own headers never rebuilds the precompiled ones.
#
# GLEW comes first: it must precede any other OpenGL header.
set(TANDREL_STD_PCH
  <algorithm> <array> <cmath> <cstdint> <cstdio> <cstring> <functional>
  <limits> <map> <memory> <set> <span> <string> <utility> <vector>)
set(TANDREL_QT_PCH
  <QByteArray> <QDataStream> <QDir> <QFile> <QFileInfo> <QImage> <QString>
  <QStringList> <QXmlStreamWriter>)

function(tandrel_precompile_std target)
  target_precompile_headers(${target} PRIVATE ${TANDREL_STD_PCH})
endfunction()

function(tandrel_precompile_core target)
  target_precompile_headers(${target} PRIVATE <GL/glew.h> ${TANDREL_STD_PCH} ${TANDREL_QT_PCH})
endfunction()

function(tandrel_precompile_tests target)
  target_precompile_headers(${target} PRIVATE <GL/glew.h> ${TANDREL_STD_PCH} ${TANDREL_QT_PCH}
    <QTemporaryDir> <gtest/gtest.h>)
endfunction()
