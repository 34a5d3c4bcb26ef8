#include "TRSingleApplication.h"

#include "TRSingleApplicationPeer.h"
#include "TandrelLoom.h"

#include "Common/Utility.h"
#include "Ingredient/Library/Library.h"

#include <QTranslator>

TRSingleApplication::TRSingleApplication(int& argc, char** argv, const QString& socketPath) : QApplication(argc, argv)
{
    m_peer = new TRSingleApplicationPeer(QString::fromLatin1(kApplicationId), socketPath, this);
    connect(m_peer, &TRSingleApplicationPeer::messageReceived, this, &TRSingleApplication::messageReceived,
            Qt::QueuedConnection);
}

TRSingleApplication::~TRSingleApplication() = default;

int TRSingleApplication::InstallTranslations(int languageCode, const QString& folder, QTranslator& program,
                                             QTranslator& core)
{
    struct Stems {
        int code;
        const char* program;
        const char* core;
    };
    static constexpr Stems kStems[] = {
        {Tandrel::kLanguageKorean, "tandrelloom_ko", "TlmScene_ko"},
        {Tandrel::kLanguageArabic, "tandrelloom_ar", "TlmScene_ar"},
        {Tandrel::kLanguageChinese, "tandrelloom_zh", "TlmScene_zh"},
        {Tandrel::kLanguageJapanese, "tandrelloom_ja", "TlmScene_ja"},
        {Tandrel::kLanguageFrench, "tandrelloom_fr", "TlmScene_fr"},
        {Tandrel::kLanguageRussian, "tandrelloom_ru", "TlmScene_ru"},
        {Tandrel::kLanguageTurkish, "tandrelloom_tr", "TlmScene_tr"},
        {Tandrel::kLanguagePortugueseBrazil, "tandrelloom_pt_br", "TlmScene_pt_br"},
        {Tandrel::kLanguageSpanish, "tandrelloom_es", "TlmScene_es"},
    };
    int installed = 0;
    for (const Stems& stems : kStems) {
        if (stems.code != languageCode)
            continue;
        // A missing or unreadable file leaves its texts untranslated.
        if (program.load(QString::fromLatin1(stems.program), folder) && installTranslator(&program))
            ++installed;
        if (core.load(QString::fromLatin1(stems.core), folder) && installTranslator(&core))
            ++installed;
    }
    return installed;
}

void TRSingleApplication::executeAfterQuit()
{
    Tandrel::Library& library = Tandrel::Library::Instance();
    library.WriteBugReport(true, "", 0);
    delete g_pMainWindow;
    g_pMainWindow = nullptr;
    library.ReleaseAll();
}
