/*
 * Turns XML bytes into a tree of nodes and answers lookups on it. Both reading calls end in the
 * byte-array one, which clears the earlier result, wraps the bytes in a buffer and lets the
 * builder pull tokens from a stream reader. The builder fills the tree's root in place and
 * recurses once per nested element. Refusals during parsing are raised as errors on the stream
 * reader, so its error state stops every level of the recursion. A failure then empties the tree,
 * so callers do not get a half-built one.
 */
#include "Common/XmlNodeTree.h"

#include <QBuffer>
#include <QIODevice>
#include <QXmlStreamReader>

namespace Tandrel {

namespace {
// Shared empty lists, so that the accessors below can return a reference for nodes that have no
// element parts.
const std::vector<std::pair<QString, QString>> kNoAttributes;
const std::vector<XmlNodeTree::Node> kNoChildren;
}  // namespace

const std::vector<std::pair<QString, QString>>& XmlNodeTree::Node::Attributes() const
{
    return m_Parts ? m_Parts->attributes : kNoAttributes;
}

const std::vector<XmlNodeTree::Node>& XmlNodeTree::Node::Children() const
{
    return m_Parts ? m_Parts->children : kNoChildren;
}

bool XmlNodeTree::Node::HasAttribute(QStringView name) const
{
    for (const auto& [key, value] : Attributes()) {
        if (key == name)
            return true;
    }
    return false;
}

// An attribute that is present but empty gives its empty value, not the fallback.
QString XmlNodeTree::Node::Attribute(QStringView name, const QString& fallback) const
{
    for (const auto& [key, value] : Attributes()) {
        if (key == name)
            return value;
    }
    return fallback;
}

// The pointer leads into the tree's own storage, so the next read on the same tree invalidates it.
const XmlNodeTree::Node* XmlNodeTree::Node::FirstChildElement(QStringView name) const
{
    for (const Node& child : Children()) {
        if (child.IsElement() && child.m_Name == name)
            return &child;
    }
    return nullptr;
}

// Unlike the element lookup, this also matches "#text", "#comment" and a processing instruction's
// target, so an instruction can be returned ahead of an element of the same name.
const XmlNodeTree::Node* XmlNodeTree::Node::FirstChildNamed(QStringView name) const
{
    for (const Node& child : Children()) {
        if (child.m_Name == name)
            return &child;
    }
    return nullptr;
}

// A comment splits the text around it into two nodes, which are joined here: a<!--x-->b gives
// "ab". Text inside child elements is not included.
QString XmlNodeTree::Node::Text() const
{
    QString text;
    for (const Node& child : Children()) {
        if (child.m_Kind == Kind::Text)
            text += child.m_Data;
    }
    return text;
}

// Walks the stream reader's tokens into nodes. Elements recurse, which the
// depth limit keeps shallow.
class XmlNodeTree::Builder {
public:
    // The reader takes the bytes through a device: handed a whole byte array
    // at once it grows its text buffer token by token, which costs time in
    // proportion to the square of a large file's size.
    Builder(XmlNodeTree& tree, QIODevice& device) : m_Tree(tree), m_Reader(&device)
    {
        // Entities come only from a DTD, which is refused; this bounds what an
        // undeclared reference could still make the reader do.
        m_Reader.setEntityExpansionLimit(0);
    }

    bool Build()
    {
        while (!m_Reader.atEnd()) {
            switch (m_Reader.readNext()) {
            case QXmlStreamReader::DTD:
                m_Reader.raiseError(QStringLiteral("A document type declaration is not accepted."));
                break;
            case QXmlStreamReader::StartElement:
                if (m_Tree.m_HasRoot) {
                    m_Reader.raiseError(QStringLiteral("Extra content at the end of the document."));
                    break;
                }
                // Set before the element is read; if reading it fails, Fail clears the flag again.
                m_Tree.m_HasRoot = true;
                // The root counts as a node and sits at depth 1, so with a limit of 256 an element
                // at depth 256 is accepted and one at 257 is refused.
                if (CountNode())
                    ReadElement(m_Tree.m_Root, 1);
                break;
            default:
                // The prolog's and epilog's comments, processing instructions
                // and white space are not part of the tree.
                break;
            }
            if (m_Reader.hasError())
                break;
        }
        // Raised only when no other error is pending, so that an earlier message is not replaced.
        if (!m_Reader.hasError() && !m_Tree.m_HasRoot)
            m_Reader.raiseError(QStringLiteral("The document has no root element."));
        if (m_Reader.hasError()) {
            m_Tree.Fail(m_Reader.errorString(), m_Reader.lineNumber(), m_Reader.columnNumber());
            return false;
        }
        return true;
    }

private:
    // Called before a node is added. With a limit of 3 the third node passes and the fourth raises
    // the error.
    bool CountNode()
    {
        if (++m_Tree.m_NodeCount > m_Tree.m_Limits.maxNodes) {
            m_Reader.raiseError(QStringLiteral("The document has more than %1 nodes.").arg(m_Tree.m_Limits.maxNodes));
            return false;
        }
        return true;
    }

    // Expects the reader to stand on the element's start tag. Returns once the matching end tag is
    // consumed, or early with the reader's error set, which is why it needs no result.
    void ReadElement(Node& element, int depth)
    {
        if (depth > m_Tree.m_Limits.maxDepth) {
            m_Reader.raiseError(
                QStringLiteral("The document nests elements deeper than %1 levels.").arg(m_Tree.m_Limits.maxDepth));
            return;
        }
        element.m_Kind = Kind::Element;
        element.m_Line = m_Reader.lineNumber();
        element.m_Name = m_Reader.qualifiedName().toString();
        element.m_Parts = std::make_unique<Node::ElementParts>();
        std::vector<Node>& children = element.m_Parts->children;
        // Taken before the next token is read, because the reader then replaces the attributes of
        // the current one.
        const QXmlStreamAttributes attributes = m_Reader.attributes();
        element.m_Parts->attributes.reserve(static_cast<size_t>(attributes.size()));
        for (const QXmlStreamAttribute& attribute : attributes)
            element.m_Parts->attributes.emplace_back(attribute.qualifiedName().toString(),
                                                     attribute.value().toString());

        while (!m_Reader.atEnd()) {
            switch (m_Reader.readNext()) {
            case QXmlStreamReader::StartElement:
                if (!CountNode())
                    return;
                children.emplace_back();
                // The reference to the new child holds during the recursion, since deeper calls
                // append only to lists further down and this list grows again only after the
                // return.
                ReadElement(children.back(), depth + 1);
                break;
            case QXmlStreamReader::EndElement:
                return;
            case QXmlStreamReader::Characters:
                // Dropped before counting, so indentation does not use up the node limit.
                if (!m_Reader.isWhitespace())
                    AddText(children);
                break;
            case QXmlStreamReader::Comment:
                AddLeaf(children, Kind::Comment, QStringLiteral("#comment"), m_Reader.text().toString());
                break;
            case QXmlStreamReader::ProcessingInstruction:
                AddLeaf(children, Kind::ProcessingInstruction, m_Reader.processingInstructionTarget().toString(),
                        m_Reader.processingInstructionData().toString());
                break;
            case QXmlStreamReader::EntityReference:
                // Predefined references such as &amp; do not come here; the reader delivers them
                // as characters.
                m_Reader.raiseError(QStringLiteral("Entity references are not accepted."));
                break;
            default:
                break;
            }
            if (m_Reader.hasError())
                return;
        }
    }

    // Adjacent character runs (text beside CDATA sections) make one text node.
    void AddText(std::vector<Node>& children)
    {
        if (!children.empty() && children.back().m_Kind == Kind::Text) {
            // Extending the last node adds nothing to the node count: a<![CDATA[b]]>c becomes one
            // node holding "abc".
            children.back().m_Data += m_Reader.text();
            return;
        }
        AddLeaf(children, Kind::Text, QStringLiteral("#text"), m_Reader.text().toString());
    }

    void AddLeaf(std::vector<Node>& children, Kind kind, const QString& name, const QString& data)
    {
        if (!CountNode())
            return;
        Node& leaf = children.emplace_back();
        leaf.m_Kind = kind;
        // The reader has already consumed the token, so a comment spanning several lines gets the
        // line it ends on.
        leaf.m_Line = m_Reader.lineNumber();
        leaf.m_Name = name;
        leaf.m_Data = data;
    }

    XmlNodeTree& m_Tree;
    // Holds the error state that all the builder's methods share.
    QXmlStreamReader m_Reader;
};

void XmlNodeTree::Fail(const QString& message, int64_t line, int64_t column)
{
    m_Root = Node();
    m_HasRoot = false;
    m_NodeCount = 0;
    m_ErrorString = message;
    m_ErrorLine = line;
    m_ErrorColumn = column;
}

bool XmlNodeTree::Read(QIODevice& device)
{
    if (!device.isReadable()) {
        Fail(QStringLiteral("The file is not open for reading."), 0, 0);
        return false;
    }
    if (!device.isSequential()) {
        // Reading starts at the device's current position, so only the bytes after it count
        // towards the limit.
        if (device.size() - device.pos() > m_Limits.maxBytes) {
            Fail(QStringLiteral("The file is larger than %1 bytes.").arg(m_Limits.maxBytes), 0, 0);
            return false;
        }
        return Read(device.readAll());
    }
    // A stream of unknown length is read in chunks, so one that never ends
    // makes the reader hold no more than the limit.
    constexpr qint64 kChunk = qint64(64) * 1024;
    QByteArray bytes;
    while (true) {
        const QByteArray chunk = device.read(kChunk);
        if (chunk.isEmpty())
            break;
        // Checked before appending. With the default 64 MiB limit, 1024 full chunks fit exactly
        // and one more byte is refused.
        if (bytes.size() + chunk.size() > m_Limits.maxBytes) {
            Fail(QStringLiteral("The file is larger than %1 bytes.").arg(m_Limits.maxBytes), 0, 0);
            return false;
        }
        bytes += chunk;
    }
    return Read(bytes);
}

bool XmlNodeTree::Read(const QByteArray& bytes)
{
    m_Root = Node();
    m_HasRoot = false;
    m_NodeCount = 0;
    m_ErrorString.clear();
    m_ErrorLine = 0;
    m_ErrorColumn = 0;
    // Repeated for callers who pass bytes directly instead of a device.
    if (bytes.size() > m_Limits.maxBytes) {
        Fail(QStringLiteral("The file is larger than %1 bytes.").arg(m_Limits.maxBytes), 0, 0);
        return false;
    }
    // QBuffer wants a pointer to a non-const array; this copy shares the data and does not
    // duplicate it. The copy and the buffer must outlive the builder, which reads through them.
    QByteArray source = bytes;
    QBuffer buffer(&source);
    buffer.open(QIODevice::ReadOnly);
    Builder builder(*this, buffer);
    return builder.Build();
}

}  // namespace Tandrel
