#pragma once

#include <QString>
#include <memory>
#include <string>

class DAE;
namespace ColladaDOM141 {
class domCOLLADA;
}

namespace Tandrel {

// Owns the COLLADA DOM and at most one open COLLADA 1.4 document. The DOM
// never opens a second file or a URL on its own: references to other
// documents stay unresolved.
class ColladaDocument {
public:
    ColladaDocument();
    ~ColladaDocument();
    ColladaDocument(const ColladaDocument&) = delete;
    ColladaDocument& operator=(const ColladaDocument&) = delete;

    // Opens the file (any local path, blanks and non-ASCII letters included),
    // closing the document open before. False when the DOM could not read it.
    bool Open(const QString& path);
    // Reads the document from memory, as if it were the file at path.
    bool OpenFromMemory(const QString& path, const QByteArray& text);
    void Close();

    // The open document's root element; null when none is open.
    ColladaDOM141::domCOLLADA* GetRoot() const;

    // A local file named by an image URI of the document, or an empty string
    // for a URI of another scheme (http and the like), which is never read.
    static QString UriToLocalPath(const std::string& uri);
    static std::string LocalPathToUri(const QString& path);

private:
    bool Opened(bool ok);

    std::unique_ptr<DAE> m_dae;
    std::string m_uri;  // of the open document; empty when none is open
};

}  // namespace Tandrel
