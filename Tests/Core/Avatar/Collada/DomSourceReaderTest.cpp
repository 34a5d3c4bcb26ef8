/*
 * Builds small COLLADA documents as text, opens them through ColladaDocument and checks what
 * DomSourceReader takes from their source elements. The text helpers nest: an array and an
 * accessor make a source, sources make a mesh body, and the body goes into a complete document. A
 * third helper walks from the root to the first geometry's mesh and makes one reader per source in
 * document order, so tests find a reader by its source's position in the text. Further tests cover
 * opening from disk, references between documents, image URIs and the type a Joint reports.
 */
#include "Avatar/Collada/ColladaDocument.h"
#include "Avatar/Collada/DomSourceReader.h"
#include "Avatar/Collada/Joint.h"
#include "Ingredient/ElementType.h"

#include <QFile>
#include <QTemporaryDir>
#include <dae.h>
#include <dom/domCOLLADA.h>
#include <gtest/gtest.h>

namespace Tandrel {
namespace {

// The body is pasted in unescaped, so it must be well-formed XML and must not reuse the id "g",
// which the reference test looks up.
QByteArray DomSourceReaderDocument(const QByteArray& meshBody, const char* version = "1.4.1")
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                      "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"") +
           version + "\">\n<asset><up_axis>Y_UP</up_axis></asset>\n"
                     "<library_geometries><geometry id=\"g\"><mesh>\n" +
           meshBody + "</mesh></geometry></library_geometries>\n</COLLADA>\n";
}

// The source id is fixed, so several sources in one document share it. Their arrays need distinct
// ids, because each accessor finds its array by id.
QByteArray DomSourceReaderSource(const char* array, const char* accessor)
{
    return QByteArray("<source id=\"s\">") + array + "<technique_common>" + accessor +
           "</technique_common></source>\n";
}

// Returns an empty list when the root, library, geometry or mesh is absent, so callers assert the
// size before they index. Each level is checked before the next one is dereferenced.
std::vector<DomSourceReader> DomSourceReaderReadAll(ColladaDocument& document)
{
    std::vector<DomSourceReader> readers;
    ColladaDOM141::domCOLLADA* root = document.GetRoot();
    if (root == nullptr || root->getLibrary_geometries_array().getCount() == 0)
        return readers;
    const auto& geometries = root->getLibrary_geometries_array()[0]->getGeometry_array();
    // A COLLADA geometry can hold something other than a mesh, and then getMesh() is null.
    if (geometries.getCount() == 0 || geometries[0]->getMesh() == nullptr)
        return readers;
    const auto& sources = geometries[0]->getMesh()->getSource_array();
    for (std::size_t i = 0; i < sources.getCount(); ++i)
        readers.emplace_back(sources[i]);
    return readers;
}

TEST(DomSourceReaderRead, KindsFollowArrayAndStride)
{
    // Each row pairs an array and its accessor with the expected reading. Floats go by stride: 1,
    // 2, 3 and 4 give kinds 4, 5, 6 and 7, while a stride of 6 gives kind 0 and reads nothing. An
    // accessor without a stride counts as stride 1.
    const struct {
        const char* array;
        const char* accessor;
        int32_t kind;
        // The count the accessor declares, kept as it stands even when the array holds fewer
        // values or the kind is 0.
        int32_t count;
        // Complete elements actually read. Seven floats at stride 3 give 7 / 3 = 2 elements and
        // the leftover value is dropped; three floats with a declared count of 2000000000 give 1.
        std::size_t read;
    } cases[] = {
        {"<float_array id=\"a\" count=\"6\">1 2 3 4 5 6</float_array>",
         "<accessor source=\"#a\" count=\"2\" stride=\"3\"><param name=\"X\" type=\"float\"/></accessor>", 6, 2, 2},
        {"<float_array id=\"a\" count=\"4\">1 2 3 4</float_array>",
         "<accessor source=\"#a\" count=\"2\" stride=\"2\"/>", 5, 2, 2},
        {"<float_array id=\"a\" count=\"4\">1 2 3 4</float_array>",
         "<accessor source=\"#a\" count=\"4\" stride=\"1\"/>", 4, 4, 4},
        {"<float_array id=\"a\" count=\"8\">1 2 3 4 5 6 7 8</float_array>",
         "<accessor source=\"#a\" count=\"2\" stride=\"4\"/>", 7, 2, 2},
        {"<float_array id=\"a\" count=\"6\">1 2 3 4 5 6</float_array>",
         "<accessor source=\"#a\" count=\"1\" stride=\"6\"/>", 0, 1, 0},
        // A count larger than the values: read only what is there.
        {"<float_array id=\"a\" count=\"7\">1 2 3 4 5 6 7</float_array>",
         "<accessor source=\"#a\" count=\"3\" stride=\"3\"/>", 6, 3, 2},
        {"<float_array id=\"a\" count=\"3\">1 2 3</float_array>",
         "<accessor source=\"#a\" count=\"2000000000\" stride=\"3\"/>", 6, 2000000000, 1},
        {"<Name_array id=\"a\" count=\"3\">hip knee foot</Name_array>",
         "<accessor source=\"#a\" count=\"3\"><param name=\"JOINT\" type=\"name\"/></accessor>", 1, 3, 3},
        {"<IDREF_array id=\"a\" count=\"2\">hip knee</IDREF_array>",
         "<accessor source=\"#a\" count=\"2\"><param name=\"JOINT\" type=\"IDREF\"/></accessor>", 0, 2, 0},
        {"<int_array id=\"a\" count=\"3\">-1 2 3</int_array>", "<accessor source=\"#a\" count=\"3\"/>", 3, 3, 3},
        {"<bool_array id=\"a\" count=\"2\">true false</bool_array>", "<accessor source=\"#a\" count=\"5\"/>", 2, 5,
         2},
    };
    for (const auto& c : cases) {
        // All rows share the same checks, so the array text tells which row failed. A failed
        // ASSERT ends the whole test and skips the remaining rows.
        SCOPED_TRACE(c.array);
        ColladaDocument document;
        ASSERT_TRUE(document.OpenFromMemory(QStringLiteral("/memory/source.dae"),
                                            DomSourceReaderDocument(DomSourceReaderSource(c.array, c.accessor))));
        const std::vector<DomSourceReader> readers = DomSourceReaderReadAll(document);
        ASSERT_EQ(readers.size(), 1u);
        EXPECT_EQ(readers[0].m_kind, c.kind);
        EXPECT_EQ(readers[0].m_count, c.count);
        EXPECT_EQ(readers[0].GetReadCount(), c.read);
    }
}

TEST(DomSourceReaderRead, ValuesAndMatrixLayout)
{
    // Sixteen values in row order, with the last column of the first three rows replaced by 10, 20
    // and 30 to serve as the translation.
    QByteArray matrix;
    for (int i = 0; i < 16; ++i)
        matrix += QByteArray::number(i == 3 ? 10 : i == 7 ? 20 : i == 11 ? 30 : i) + " ";
    // The order here fixes the indices used below: matrix 0, names 1, vector 2, the bare source 3
    // and integers 4. The bare source has an array but no accessor.
    const QByteArray body =
        DomSourceReaderSource(("<float_array id=\"m\" count=\"16\">" + matrix + "</float_array>").constData(),
                              "<accessor source=\"#m\" count=\"1\" stride=\"16\"/>") +
        DomSourceReaderSource("<Name_array id=\"n\" count=\"2\">hip knee</Name_array>",
                              "<accessor source=\"#n\" count=\"2\"/>") +
        DomSourceReaderSource("<float_array id=\"p\" count=\"3\">1.5 -2 3e2</float_array>",
                              "<accessor source=\"#p\" count=\"1\" stride=\"3\"/>") +
        "<source id=\"bare\"><float_array id=\"b\" count=\"3\">1 2 3</float_array></source>\n" +
        DomSourceReaderSource("<int_array id=\"i\" count=\"2\">-7 4294967295</int_array>",
                              "<accessor source=\"#i\" count=\"2\"/>");
    ColladaDocument document;
    ASSERT_TRUE(document.OpenFromMemory(QStringLiteral("/memory/values.dae"), DomSourceReaderDocument(body)));
    const std::vector<DomSourceReader> readers = DomSourceReaderReadAll(document);
    ASSERT_EQ(readers.size(), 5u);
    ASSERT_EQ(readers[0].m_matrices.size(), 1u);
    const mat4& m = readers[0].m_matrices[0];
    // The text runs by rows and the matrix stores by columns, so text position 3 (row 0, column 3)
    // lands in element 3 * 4 + 0 = 12, and positions 7 and 11 in 13 and 14.
    EXPECT_EQ(m[12], 10.0f);
    EXPECT_EQ(m[13], 20.0f);
    EXPECT_EQ(m[14], 30.0f);
    EXPECT_EQ(m[1], 4.0f);  // row 0 column 1 -> element 4; row 1 column 0 -> element 1
    EXPECT_EQ(m[4], 1.0f);
    EXPECT_EQ(readers[1].m_names, (std::vector<QString>{"hip", "knee"}));
    ASSERT_EQ(readers[2].m_vec3s.size(), 1u);
    EXPECT_EQ(readers[2].m_vec3s[0], vec3(1.5f, -2.0f, 300.0f));
    // Without an accessor the values are ignored, although the array holds three.
    EXPECT_EQ(readers[3].m_kind, DomSourceReader::kNothing);
    EXPECT_EQ(readers[3].m_count, 0);
    // 4294967295 is 2^32 - 1, too large for int32_t; its low 32 bits are all set, which reads as
    // -1.
    EXPECT_EQ(readers[4].m_integers, (std::vector<int32_t>{-7, -1}));

    // Readers are held by value in a vector that may relocate them as it grows, so a copy has to
    // carry the values along.
    const DomSourceReader copy(readers[1]);
    EXPECT_EQ(copy.m_names, readers[1].m_names);
    // A null element is accepted and gives an empty reader.
    const DomSourceReader none(nullptr);
    EXPECT_EQ(none.m_kind, 0);
    EXPECT_EQ(none.m_count, 0);
}

TEST(ColladaDocumentOpen, PathsVersionsAndExternalReferences)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The space and the non-ASCII letter both need escaping in a URI, so a path passed on
    // unconverted would show up here.
    const QString subfolder = folder.filePath(QString::fromUtf8("my mod\xc3\xa8les"));
    ASSERT_TRUE(QDir().mkpath(subfolder));
    const QByteArray reference = "<library_visual_scenes><visual_scene id=\"v\"><node id=\"n\">"
                                 "<instance_geometry url=\"other.dae#g\"/></node></visual_scene>"
                                 "</library_visual_scenes>";
    QByteArray text = DomSourceReaderDocument("");
    text.replace("</COLLADA>", reference + "</COLLADA>");
    // The literal is split because a hex escape takes as many hex digits as follow, and the "d"
    // would otherwise become part of it.
    const QString path = subfolder + QString::fromUtf8("/b\xc3\xb6" "dy one.dae");
    // Both files get the same text, so other.dae exists and does contain "g". A null element below
    // therefore means the reference was not followed, not that its target was absent.
    for (const QString& file : {path, subfolder + QStringLiteral("/other.dae")}) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
    }

    ColladaDocument document;
    ASSERT_TRUE(document.Open(path));
    ColladaDOM141::domCOLLADA* root = document.GetRoot();
    ASSERT_NE(root, nullptr);
    // The reference to the other document stays unresolved: it is never opened.
    ColladaDOM141::domNode* node =
        root->getLibrary_visual_scenes_array()[0]->getVisual_scene_array()[0]->getNode_array()[0];
    ASSERT_EQ(node->getInstance_geometry_array().getCount(), 1u);
    EXPECT_EQ(node->getInstance_geometry_array()[0]->getUrl().getElement(), nullptr);
    // References inside the document still resolve.
    const daeURI own(*root, "#g");
    EXPECT_NE(own.getElement(), nullptr);

    // Opening again closes the document first; a failed open leaves none.
    EXPECT_TRUE(document.Open(path));
    EXPECT_FALSE(document.Open(folder.filePath("missing.dae")));
    // The earlier open had succeeded, so a null root shows that the old document is gone too.
    EXPECT_EQ(document.GetRoot(), nullptr);
    EXPECT_FALSE(document.OpenFromMemory(QStringLiteral("/memory/bad.dae"), "<COLLADA><unclosed"));
    // Empty text counts as a failure, like malformed XML. The same object must still open a good
    // document afterwards.
    EXPECT_FALSE(document.OpenFromMemory(QStringLiteral("/memory/empty.dae"), ""));

    // Documents of the earlier 1.4.0 version load as well.
    EXPECT_TRUE(document.OpenFromMemory(QStringLiteral("/memory/old.dae"), DomSourceReaderDocument("", "1.4.0")));
}

TEST(ColladaDocumentOpen, ImageUrisToLocalPaths)
{
    // The escapes %C3%A9 are two bytes of one UTF-8 letter, so they must be decoded to bytes
    // before the text is read as UTF-8.
    EXPECT_EQ(ColladaDocument::UriToLocalPath("file:///tmp/my%20t%C3%A9x/a.jpg"), QString::fromUtf8("/tmp/my t\xc3\xa9x/a.jpg"));
    // An escaped # belongs to the file name and does not start a fragment.
    EXPECT_EQ(ColladaDocument::UriToLocalPath("file:/tmp/a%23b.jpg"), "/tmp/a#b.jpg");
    // A relative path is unescaped but stays relative; nothing here joins it to a document's
    // folder.
    EXPECT_EQ(ColladaDocument::UriToLocalPath("tex/a%20b.jpg"), "tex/a b.jpg");
    EXPECT_EQ(ColladaDocument::UriToLocalPath("/tmp/a.jpg"), "/tmp/a.jpg");
    // Schemes other than file have no local path, which the empty string reports.
    EXPECT_TRUE(ColladaDocument::UriToLocalPath("http://example.com/a.jpg").isEmpty());
    EXPECT_TRUE(ColladaDocument::UriToLocalPath("ftp://example.com/a.jpg").isEmpty());
}

TEST(JointTest, ElementTypeTellsJointsFromNodes)
{
    const Joint joint(QStringLiteral("hip"));
    EXPECT_EQ(joint.GetType(), kElementTypeJoint);
    EXPECT_EQ(joint.GetName(), "hip");
    // The plain node is the counter-check: if it reported the joint type as well, GetType() could
    // not tell the two apart.
    const Transformer3D node;
    EXPECT_NE(node.GetType(), kElementTypeJoint);
}

}  // namespace
}  // namespace Tandrel
