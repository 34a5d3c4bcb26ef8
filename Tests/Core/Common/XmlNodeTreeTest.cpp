/*
 * Feeds XML byte arrays and devices to a tree reader and checks what it builds or how it refuses.
 * The first test walks a small document node by node; later ones cover malformed input, document
 * types, and limits on depth, bytes and nodes. A refusal shows in the return value of Read, in a
 * null Root() and in the error text or position, and the tests compare these in turn. Several
 * tests read more than once with one tree, so state left over from an earlier read would show up
 * as a wrong result.
 */
#include "Common/XmlNodeTree.h"

#include <QBuffer>
#include <QByteArray>
#include <gtest/gtest.h>

#include <algorithm>

namespace Tandrel {
namespace {

using XmlKind = XmlNodeTree::Kind;

TEST(XmlNodeTreeTest, KeepsElementsAttributesInOrderCommentsAndText)
{
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<!-- before the root: not part of the tree -->\n"
                           "<root gid=\"12\" b=\"2\" a=\"1\">\n"
                           "  <indexes>\n"
                           "    <index row=\"1\" col=\"2\" value=\"3\"/>\n"
                           "    <!-- a remark -->\n"
                           "    <?marker data?>\n"
                           "    <index row=\"4\"/>\n"
                           "  </indexes>\n"
                           "  <name>Front &amp; back &#65;<![CDATA[ <raw> ]]></name>\n"
                           "</root>\n";
    XmlNodeTree tree;
    ASSERT_TRUE(tree.Read(xml)) << tree.ErrorString().toStdString();
    const XmlNodeTree::Node* root = tree.Root();
    // ASSERT guards the pointers and sizes that later lines dereference or index, so a wrong tree
    // ends the test instead of crashing it.
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->NodeName(), QStringLiteral("root"));
    ASSERT_EQ(root->Attributes().size(), 3u);
    EXPECT_EQ(root->Attributes()[0].first, QStringLiteral("gid"));
    EXPECT_EQ(root->Attributes()[1].first, QStringLiteral("b"));
    EXPECT_EQ(root->Attributes()[2].first, QStringLiteral("a"));
    EXPECT_EQ(root->Attribute(u"gid"), QStringLiteral("12"));
    // A missing attribute gives a null string unless the caller passes a fallback, as on the next
    // line.
    EXPECT_TRUE(root->Attribute(u"missing").isNull());
    EXPECT_EQ(root->Attribute(u"missing", QStringLiteral("0")), QStringLiteral("0"));
    EXPECT_FALSE(root->HasAttribute(u"missing"));
    EXPECT_EQ(root->Line(), 3);

    // White space between elements is dropped; the comment and the
    // processing instruction count as children.
    ASSERT_EQ(root->Children().size(), 2u);
    const XmlNodeTree::Node* indexes = root->FirstChildNamed(u"indexes");
    ASSERT_NE(indexes, nullptr);
    ASSERT_EQ(indexes->Children().size(), 4u);
    EXPECT_EQ(indexes->Children()[1].GetKind(), XmlKind::Comment);
    EXPECT_EQ(indexes->Children()[1].NodeName(), QStringLiteral("#comment"));
    EXPECT_EQ(indexes->Children()[1].Data(), QStringLiteral(" a remark "));
    // Asking a comment for an attribute is allowed and simply finds none.
    EXPECT_FALSE(indexes->Children()[1].HasAttribute(u"row"));
    EXPECT_EQ(indexes->Children()[2].GetKind(), XmlKind::ProcessingInstruction);
    EXPECT_EQ(indexes->Children()[2].NodeName(), QStringLiteral("marker"));
    EXPECT_EQ(indexes->Children()[3].Attribute(u"row"), QStringLiteral("4"));

    const XmlNodeTree::Node* name = root->FirstChildElement(u"name");
    ASSERT_NE(name, nullptr);
    // The entity, the character reference and the CDATA section are joined: "Front & back A" plus
    // " <raw> " with its blanks kept.
    EXPECT_EQ(name->Text(), QStringLiteral("Front & back A <raw> "));
    ASSERT_EQ(name->Children().size(), 1u);  // text and CDATA make one node
    EXPECT_EQ(root->FirstChildElement(u"absent"), nullptr);
    // Eight nodes: root, indexes, two index elements, the comment, the processing instruction,
    // name and its one text node.
    EXPECT_EQ(tree.NodeCount(), 8);
}

TEST(XmlNodeTreeTest, ParseErrorGivesTheReadersLineColumnAndText)
{
    XmlNodeTree tree;
    EXPECT_FALSE(tree.Read(QByteArray("<root>\n  <a>\n  </b>\n</root>\n")));
    EXPECT_EQ(tree.Root(), nullptr);
    // The closing tag that matches no open element stands on the third line.
    EXPECT_EQ(tree.ErrorLine(), 3);
    EXPECT_GT(tree.ErrorColumn(), 0);
    EXPECT_FALSE(tree.ErrorString().isEmpty());

    // A good read after a bad one starts clean.
    EXPECT_TRUE(tree.Read(QByteArray("<ok/>")));
    ASSERT_NE(tree.Root(), nullptr);
    EXPECT_TRUE(tree.ErrorString().isEmpty());
}

TEST(XmlNodeTreeTest, RefusesMalformedShapesOfDocument)
{
    const struct {
        const char* name;
        QByteArray xml;
    } cases[] = {
        {"empty", QByteArray()},
        {"only a declaration", QByteArray("<?xml version=\"1.0\"?>")},
        {"truncated", QByteArray("<root><a x=\"1")},
        {"two roots", QByteArray("<a/><b/>")},
        {"undeclared entity", QByteArray("<a>&boom;</a>")},
        {"undeclared prefix", QByteArray("<p:a/>")},
        {"text outside the root", QByteArray("<a/>tail")},
    };
    for (const auto& c : cases) {
        // A new tree for each case, so the null root and the error text come from this read alone.
        XmlNodeTree tree;
        EXPECT_FALSE(tree.Read(c.xml)) << c.name;
        EXPECT_EQ(tree.Root(), nullptr) << c.name;
        EXPECT_FALSE(tree.ErrorString().isEmpty()) << c.name;
    }
}

TEST(XmlNodeTreeTest, RefusesAnyDocumentTypeSoNoEntityExpands)
{
    // Nested entities: a few hundred bytes that would expand to gigabytes.
    QByteArray xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n <!ENTITY lol \"lol\">\n";
    xml += " <!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n";
    // Each level repeats the one below ten times, so lol9 stands for 10^9 copies of the three
    // bytes "lol", about 3 GB.
    for (int level = 2; level <= 9; ++level) {
        xml += QByteArray(" <!ENTITY lol") + QByteArray::number(level) + " \"";
        for (int copy = 0; copy < 10; ++copy)
            xml += "&lol" + QByteArray::number(level - 1) + ";";
        xml += "\">\n";
    }
    xml += "]>\n<lolz>&lol9;</lolz>\n";
    XmlNodeTree tree;
    EXPECT_FALSE(tree.Read(xml));
    EXPECT_EQ(tree.Root(), nullptr);
    // The message must name the document type; a refusal on other grounds, such as the entity used
    // in the root, does not pass.
    EXPECT_TRUE(tree.ErrorString().contains(QStringLiteral("document type"))) << tree.ErrorString().toStdString();

    // Even a harmless internal subset and an external one are refused.
    EXPECT_FALSE(tree.Read(QByteArray("<!DOCTYPE a [<!ENTITY x \"y\">]><a>&x;</a>")));
    EXPECT_FALSE(tree.Read(QByteArray("<!DOCTYPE a SYSTEM \"file:///etc/passwd\"><a/>")));
}

TEST(XmlNodeTreeTest, RefusesTenThousandNestedElements)
{
    QByteArray xml;
    for (int level = 0; level < 10000; ++level)
        xml += "<a>";
    for (int level = 0; level < 10000; ++level)
        xml += "</a>";
    XmlNodeTree tree;
    EXPECT_FALSE(tree.Read(xml));
    // The input is only 70,000 bytes long, so the message is checked for the depth limit to show
    // that depth, not size, ended the read.
    EXPECT_TRUE(tree.ErrorString().contains(QStringLiteral("256"))) << tree.ErrorString().toStdString();
    EXPECT_EQ(tree.ErrorLine(), 1);

    // The limit itself: 256 levels read, 257 do not.
    for (const int levels : {256, 257}) {
        QByteArray nested;
        for (int level = 0; level < levels; ++level)
            nested += "<a>";
        for (int level = 0; level < levels; ++level)
            nested += "</a>";
        // The tree has just refused a document, so the 256 levels also show that it can be used
        // again.
        EXPECT_EQ(tree.Read(nested), levels == 256) << levels;
    }
}

TEST(XmlNodeTreeTest, RefusesAHundredMegabyteAttributeByItsSize)
{
    QByteArray xml = "<a v=\"";
    xml += QByteArray(100 * 1024 * 1024, 'x');
    xml += "\"/>";
    XmlNodeTree tree;
    EXPECT_FALSE(tree.Read(xml));
    EXPECT_EQ(tree.ErrorLine(), 0);

    // A device is refused by its size before anything is read.
    QBuffer buffer(&xml);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    EXPECT_FALSE(tree.Read(buffer));
    EXPECT_TRUE(tree.ErrorString().contains(QStringLiteral("larger"))) << tree.ErrorString().toStdString();
    EXPECT_EQ(buffer.pos(), 0);
}

// A stream of unknown length (a pipe, a socket) is read in chunks and refused
// as soon as it passes the limit.
class XmlNodeTreeEndlessDevice : public QIODevice {
public:
    // A sequential device cannot tell its total length beforehand, so the reader has to find out
    // by reading.
    bool isSequential() const override { return true; }
    // Counts the bytes handed to QIODevice, which can be more than the reader asked for because
    // QIODevice buffers ahead.
    qint64 produced = 0;

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // Fills the whole request each time and never reports an end, so only the reader's own
        // limit can finish the read.
        std::fill_n(data, maxSize, 'x');
        produced += maxSize;
        return maxSize;
    }
    qint64 writeData(const char*, qint64) override { return -1; }
};

TEST(XmlNodeTreeTest, RefusesAnEndlessStreamAfterTheLimit)
{
    XmlNodeTree::Limits limits;
    limits.maxBytes = 4 * 1024 * 1024;
    XmlNodeTree tree(limits);
    XmlNodeTreeEndlessDevice device;
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    EXPECT_FALSE(tree.Read(device));
    EXPECT_TRUE(tree.ErrorString().contains(QStringLiteral("larger")));
    // The limit of 4 MiB may be passed by up to 2 MiB, which leaves room for a last chunk and for
    // buffering: at most 6,291,456 bytes.
    EXPECT_LE(device.produced, limits.maxBytes + 2 * 1024 * 1024);
}

TEST(XmlNodeTreeTest, AMillionCommentsEndInTheNodeLimitAndASmallLimitHolds)
{
    QByteArray xml = "<a>";
    // Each pass adds an empty comment of seven bytes, so about 7 MB of text makes 1,000,001 nodes.
    for (int comment = 0; comment < 1000000; ++comment)
        xml += "<!---->";
    xml += "</a>";
    XmlNodeTree tree;
    // With the root, one node more than the default limit allows.
    EXPECT_FALSE(tree.Read(xml));
    EXPECT_TRUE(tree.ErrorString().contains(QStringLiteral("nodes"))) << tree.ErrorString().toStdString();

    XmlNodeTree::Limits limits;
    limits.maxNodes = 3;
    XmlNodeTree small(limits);
    // Exactly three nodes, a, b and the comment, so the limit itself is still allowed; the next
    // line adds a fourth.
    EXPECT_TRUE(small.Read(QByteArray("<a><b/><!--c--></a>")));
    EXPECT_FALSE(small.Read(QByteArray("<a><b/><!--c--><d/></a>")));
    // Text counts towards the limit as well: a, b, c and the text make four.
    EXPECT_FALSE(small.Read(QByteArray("<a><b/><c/>text</a>")));
}

TEST(XmlNodeTreeTest, ReadsFromAnOpenDeviceAndRefusesAClosedOne)
{
    QByteArray xml = "<root><child/></root>";
    QBuffer buffer(&xml);
    XmlNodeTree tree;
    // The buffer is not open yet, so this read has to fail; the same tree and buffer then work
    // once it is open.
    EXPECT_FALSE(tree.Read(buffer));
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    ASSERT_TRUE(tree.Read(buffer));
    ASSERT_NE(tree.Root(), nullptr);
    EXPECT_EQ(tree.Root()->Children().size(), 1u);
}

}  // namespace
}  // namespace Tandrel
