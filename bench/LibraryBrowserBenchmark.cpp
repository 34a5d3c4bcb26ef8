// The library browser's grid over a folder of 200 camera-sized JPEGs
// (4000 x 3000) and 200 garments with header thumbnails: the listing, every
// tile with its thumbnail (read on worker threads: the time runs until the
// last one is shown), and the paint of the shown grid. Target
// under 2 s a folder and under 200 MB above the idle process (peak resident
// memory during the listing, "peak_mb_above_idle"). Run under an X server
// (xvfb-run) or QT_QPA_PLATFORM=offscreen.
#include "BenchWindowMain.h"
#include "LibraryBrowser/FinderIconProvider.h"
#include "LibraryBrowser/FinderView.h"

#include "Common/FileHeader.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr int kPictures = 200;
constexpr int kGarments = 200;

// A photograph's worth of detail: gradients under fine texture, so that the
// JPEG is as costly to decode as a camera's.
QImage CameraPicture()
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grain = ((x * 7919 + y * 104729) >> 3) & 31;
            row[x] = qRgb((x / 16 + grain) & 255, (y / 12 + grain) & 255, ((x + y) / 28 + grain) & 255);
        }
    }
    return image;
}

// The folder, written once: one picture and one garment copied under many names.
class LibraryFolder {
public:
    LibraryFolder()
    {
        const QString picture = m_dir.filePath(QStringLiteral("source.jpg"));
        CameraPicture().save(picture, "JPG", 85);
        const QString garment = m_dir.filePath(QStringLiteral("source.zpac"));
        {
            Tandrel::FileHeader header(garment, Tandrel::kHeaderAccessQFile, Tandrel::kFileTypeZPAC,
                                       QStringLiteral("w"));
            QPixmap thumbnail(300, 400);
            thumbnail.fill(Qt::darkCyan);
            header.SetThumbnail(thumbnail);
            header.SetBody(QByteArray(64 * 1024, 'g'));
            header.Write();
        }
        QDir().mkpath(Folder());
        for (int i = 0; i < kPictures; ++i)
            QFile::copy(picture, Folder() + QStringLiteral("/photo%1.jpg").arg(i, 3, 10, QLatin1Char('0')));
        for (int i = 0; i < kGarments; ++i)
            QFile::copy(garment, Folder() + QStringLiteral("/garment%1.zpac").arg(i, 3, 10, QLatin1Char('0')));
        pictureBytes = QFileInfo(picture).size();
    }
    QString Folder() const { return m_dir.filePath(QStringLiteral("library")); }
    qint64 pictureBytes = 0;

private:
    QTemporaryDir m_dir;
};

long StatusKilobytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(key.size()));
    }
    return 0;
}

// The peak resident size starts again from the present one.
void ResetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

void WaitForPictures(const FinderView& view)
{
    QEventLoop loop;
    QObject::connect(&view, &FinderView::PicturesShown, &loop, &QEventLoop::quit);
    if (!view.ArePicturesShown())
        loop.exec();
}

// Every photograph and garment tile shows its thumbnail, not its kind's icon.
bool ShowsThumbnails(const FinderView& view)
{
    int shown = 0;
    for (const FinderIconProvider* tile : view.GetTiles()) {
        const QSize size = tile->GetIconLabel()->pixmap().size();
        shown += size == QSize(70, 52) || size == QSize(52, 70);
    }
    return shown == kPictures + kGarments;
}

void BM_LibraryPopulate(benchmark::State& state)
{
    static LibraryFolder folder;
    QScrollArea area;
    area.setWidgetResizable(true);
    area.resize(270, 800);
    area.show();
    QApplication::processEvents();
    double peakAboveIdle = 0.0;
    for (auto _ : state) {
        ResetPeakMemory();
        const long idle = StatusKilobytes("VmRSS");
        auto* view = new FinderView(folder.Folder(), nullptr, nullptr);
        area.setWidget(view);
        WaitForPictures(*view);
        QApplication::processEvents();
        peakAboveIdle = std::max(peakAboveIdle, (StatusKilobytes("VmHWM") - idle) / 1024.0);
        state.PauseTiming();
        if (!ShowsThumbnails(*view)) {
            state.SkipWithError("a tile lacks its thumbnail");
            break;
        }
        delete area.takeWidget();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["peak_mb_above_idle"] = peakAboveIdle;
    state.counters["jpeg_mb"] = double(folder.pictureBytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_LibraryPopulate)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv, {});
}
