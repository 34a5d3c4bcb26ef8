/*
 * Turns XML bytes into a tree of nodes under limits on size, depth and node count. Parse feeds a
 * stream reader and hands the root's start tag to TreeBuilder, which recurses through the
 * children. Refusals are raised as errors on that shared reader, which ends the loops at every
 * level, and Parse then reports them the same way as syntax errors.
 */
#include "PatternEditor/PacxXmlTree.h"

#include <QCoreApplication>
#include <QXmlStreamReader>

namespace Tandrel {

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("PacxXmlTree", text); }

class TreeBuilder {
public:
    explicit TreeBuilder(QXmlStreamReader& reader) : m_Reader(reader) {}

    // Fills element with the attributes of the start tag just read and
    // with its children, up to its end tag.
    void ReadElement(PacxXmlNode& element, int depth)
    {
        // The name and attributes belong to the reader's current token, so they are taken before
        // readNext moves on.
        TakeStartTag(element);
        while (!m_Reader.atEnd()) {
            switch (m_Reader.readNext()) {
            case QXmlStreamReader::StartElement:
                // The root is level 1, so level 256 is still accepted and a child at 257 is
                // refused.
                if (depth + 1 > PacxXmlTree::kMaxDepth)
                    return Refuse(Tr("The elements are nested more than %1 levels deep.").arg(PacxXmlTree::kMaxDepth));
                if (!Count())
                    return;
                element.children.emplace_back();
                // The reference to the new child stays valid during the call, because this
                // element's children grow again only after it returns.
                ReadElement(element.children.back(), depth + 1);
                if (m_Reader.hasError())
                    return;
                break;
            case QXmlStreamReader::EndElement: return;
            case QXmlStreamReader::Comment:
                if (!Count())
                    return;
                element.children.push_back({QStringLiteral("#comment"), {}, {}});
                break;
            case QXmlStreamReader::Characters:
                // Skipped before Count, so indentation does not use up the node limit.
                if (m_Reader.isWhitespace())
                    break;
                if (!Count())
                    return;
                // Only the kind of node is recorded; the text itself is not kept.
                element.children.push_back(
                    {m_Reader.isCDATA() ? QStringLiteral("#cdata-section") : QStringLiteral("#text"), {}, {}});
                break;
            case QXmlStreamReader::ProcessingInstruction:
                if (!Count())
                    return;
                element.children.push_back({m_Reader.processingInstructionTarget().toString(), {}, {}});
                break;
            case QXmlStreamReader::DTD: return RefuseDtd();
            case QXmlStreamReader::EntityReference: return Refuse(Tr("Entity references are not allowed."));
            default: break;
            }
        }
    }

    void RefuseDtd() { Refuse(Tr("A document type definition is not allowed.")); }

    bool Count()
    {
        // The root is counted too. Node 4,000,000 passes and the next one raises the error before
        // it is added.
        if (++m_Nodes <= PacxXmlTree::kMaxNodes)
            return true;
        Refuse(Tr("The file holds more than %1 nodes.").arg(PacxXmlTree::kMaxNodes));
        return false;
    }

private:
    void TakeStartTag(PacxXmlNode& element)
    {
        element.name = m_Reader.qualifiedName().toString();
        const QXmlStreamAttributes attributes = m_Reader.attributes();
        element.attributes.reserve(static_cast<size_t>(attributes.size()));
        for (const QXmlStreamAttribute& attribute : attributes)
            element.attributes.emplace_back(attribute.qualifiedName().toString(), attribute.value().toString());
    }

    void Refuse(const QString& text) { m_Reader.raiseError(text); }

    QXmlStreamReader& m_Reader;
    size_t m_Nodes = 0;
};

}  // namespace

bool PacxXmlTree::Parse(const QByteArray& data)
{
    m_Root = PacxXmlNode();
    m_ErrorText.clear();
    QXmlStreamReader reader;
    // Checked before the reader gets any data, so an oversized file is not parsed at all.
    if (data.size() > kMaxBytes) {
        m_ErrorText = Tr("The file is larger than %1 bytes.").arg(kMaxBytes);
        return false;
    }
    reader.addData(data);
    // With this on, xmlns declarations are not among the attributes, while qualified names keep
    // their prefix.
    reader.setNamespaceProcessing(true);
    TreeBuilder builder(reader);
    bool haveRoot = false;
    // The loop goes on after the root's end tag, so malformed content behind it is still found.
    while (!reader.atEnd() && !reader.hasError()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD: builder.RefuseDtd(); break;
        case QXmlStreamReader::StartElement:
            if (builder.Count()) {
                haveRoot = true;
                builder.ReadElement(m_Root, 1);
            }
            break;
        default: break;
        }
    }
    if (!reader.hasError() && !haveRoot)
        reader.raiseError(Tr("The file has no root element."));
    if (reader.hasError()) {
        m_ErrorLine = reader.lineNumber();
        m_ErrorColumn = reader.columnNumber();
        m_ErrorText = reader.errorString();
        // An error can leave the tree half filled; it is emptied so that Root() shows no partial
        // content.
        m_Root = PacxXmlNode();
        return false;
    }
    return true;
}

}  // namespace Tandrel
