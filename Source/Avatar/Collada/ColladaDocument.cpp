#include "Avatar/Collada/ColladaDocument.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QXmlStreamReader>
#include <dae.h>
#include <dae/daeDatabase.h>
#include <dae/daeErrorHandler.h>
#include <dae/daeURI.h>
#include <cctype>
#include <dom/domCOLLADA.h>

namespace Tandrel {

namespace {

// Resolves a URI only to an element of a document that is already open. The
// DOM's own resolvers open the referenced file (or raw data file) even when
// told not to load external documents.
class OpenDocumentResolver : public daeURIResolver {
public:
    using daeURIResolver::daeURIResolver;
    daeElement* resolveElement(const daeURI& uri) override
    {
        daeDocument* document = uri.getReferencedDocument();
        if (document == nullptr || uri.id().empty())
            return nullptr;
        return dae->getDatabase()->idLookup(uri.id(), document);
    }
    daeString getName() override { return "OpenDocumentResolver"; }
};

// The DOM's parse errors are diagnostics; the loaders report outcomes.
class QuietErrorHandler : public daeErrorHandler {
public:
    void handleError(daeString) override {}
    void handleWarning(daeString) override {}
};

}  // namespace

ColladaDocument::ColladaDocument() : m_dae(std::make_unique<DAE>(nullptr, nullptr, "1.4.1"))
{
    // A document must not make the program open other files or URLs.
    daeURIResolver::setAutoLoadExternalDocuments(false);
    static QuietErrorHandler quiet;
    daeErrorHandler::setErrorHandler(&quiet);
    daeTArray<daeURIResolver*>& resolvers = m_dae->getURIResolvers().list();
    for (std::size_t i = 0; i < resolvers.getCount(); ++i)
        delete resolvers[i];
    resolvers.clear();
    resolvers.append(new OpenDocumentResolver(*m_dae));
}

ColladaDocument::~ColladaDocument()
{
    Close();
}

std::string ColladaDocument::LocalPathToUri(const QString& path)
{
    // The DOM's own conversion leaves non-ASCII letters, "%" and "#"
    // unescaped, and its URI parser then drops the path.
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded().toStdString();
}

QString ColladaDocument::UriToLocalPath(const std::string& uri)
{
    // Only the "file" scheme, or none, names a local file.
    const std::size_t colon = uri.find(':');
    const std::size_t slash = uri.find('/');
    if (colon != std::string::npos && (slash == std::string::npos || colon < slash)) {
        std::string scheme = uri.substr(0, colon);
        for (char& c : scheme)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // A single letter is a drive written without the leading slash.
        if (scheme != "file" && scheme.size() != 1)
            return QString();
    }
    const QByteArray encoded = QByteArray::fromStdString(uri);
    if (encoded.startsWith("file:") || encoded.startsWith("FILE:"))
        return QUrl::fromEncoded(encoded).toLocalFile();
    return QUrl::fromPercentEncoding(encoded);
}

bool ColladaDocument::Open(const QString& path)
{
    Close();
    const QByteArray native = QFile::encodeName(path);
    if (native.isEmpty() || native.contains('\0'))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return OpenFromMemory(path, file.readAll());
}

bool ColladaDocument::OpenFromMemory(const QString& path, const QByteArray& text)
{
    Close();
    // The DOM's reader loops without end on some malformed documents (an
    // unknown element closed by another tag); only well-formed XML reaches it.
    QXmlStreamReader xml(text);
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError() || text.contains('\0'))
        return false;
    m_uri = LocalPathToUri(path);
    // The DOM reads a NUL-terminated buffer; QByteArray keeps one.
    return Opened(m_dae->openFromMemory(m_uri, text.constData()) != nullptr);
}

bool ColladaDocument::Opened(bool ok)
{
    if (!ok || GetRoot() == nullptr) {
        Close();
        return false;
    }
    return true;
}

void ColladaDocument::Close()
{
    if (m_uri.empty())
        return;
    m_dae->close(m_uri);
    m_uri.clear();
}

ColladaDOM141::domCOLLADA* ColladaDocument::GetRoot() const
{
    if (m_uri.empty())
        return nullptr;
    return daeSafeCast<ColladaDOM141::domCOLLADA>(m_dae->getRoot(m_uri));
}

}  // namespace Tandrel
