/*
 * Turns a COLLADA document into a tree of Transformer3D nodes with shapes attached. Load runs the
 * steps in a fixed order: unit and up axis, one Shape per usable geometry, the node tree, then a
 * second walk over that tree to attach the shapes its nodes instance. The steps are linked by maps
 * keyed on the addresses of document elements, so these are cleared when the document closes.
 * Faulty streams and primitives are noted through MarkInvalid and left out while the rest still
 * loads, and Load shows a single warning at the end.
 */
#include "Common/ColladaLoader/ColladaLoader.h"

#include "Common/ColladaLoader/Joint.h"
#include "Common/MessageBox.h"
#include "Common/MessageSink.h"
#include "Common/PathUtility.h"
#include "Common/ProductInfo.h"
#include "Common/TRProgressManager.h"
#include "Ingredient/IndexedMesh.h"
#include "Ingredient/Library.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Shape.h"
#include "Ingredient/Source.h"

#include <QCoreApplication>
#include <algorithm>
#include <dae.h>
#include <dom/domCOLLADA.h>
#include <limits>

namespace Tandrel {

namespace dom = ColladaDOM141;

namespace {

constexpr float kPi = 3.1415927f;
// Deeper nesting than any skeleton or scene has; it only stops documents
// whose library nodes instance each other from recursing without end.
constexpr int kMaxNodeDepth = 256;

QString Translate(const char* text)
{
    return QCoreApplication::translate("ColladaLoader", text);
}

void ReportProgress(const char* text, int percent)
{
    if (TRProgressManager* progress = Library::Instance().GetProgressManager())
        progress->SetProgress(Translate(text), percent);
}

// Gives null both for a reference that does not resolve and for one that leads to an element of
// another type, so callers need just one test.
template <typename T>
T* ResolveUri(const daeURI& uri)
{
    daeElement* element = uri.getElement();
    return element == nullptr ? nullptr : daeSafeCast<T>(element);
}

}  // namespace

// One index array of a primitive: the input offset whose values it takes.
struct ColladaLoader::PrimitiveInput {
    enum Target { kPosition, kNormal, kColour, kTexCoord };
    Target target = kPosition;
    // Position of this input's value within the group of indexes that describes one corner.
    uint64_t offset = 0;
    // Index of the stream in the shape, not in the document.
    int32_t source = -1;
    int32_t set = 0;
    std::vector<uint32_t> indexes;
};

ColladaLoader::ColladaLoader() = default;

ColladaLoader::~ColladaLoader()
{
    ClearMaps();
}

QString ColladaLoader::ToQString(const char* text)
{
    return text == nullptr ? QString() : QString::fromUtf8(text);
}

// The maps hold plain pointers. Clearing them deletes no shape, since CreateShape has put the
// shapes in the library's list.
void ColladaLoader::ClearMaps()
{
    m_sourceIndexes.clear();
    m_shapes.clear();
    m_topNodes.clear();
}

Transformer3D* ColladaLoader::Load(const QString& path, bool avatarFlag, float scale, bool accessoryMode)
{
    Q_UNUSED(avatarFlag);
    Q_UNUSED(accessoryMode);
    // State from an earlier load is reset first, because ReadAsset leaves unit and axis alone when
    // the document does not give them. The defaults then stand: one metre per unit and Y up.
    m_root = nullptr;
    m_fromSketchUp = 0;
    m_unitScale = 1.0f;
    m_upAxis = 1;
    m_invalidData = false;
    GetFolderOfFile(path, m_folder);
    if (!m_folder.endsWith(QLatin1Char('/')))
        m_folder += QLatin1Char('/');

    ReportProgress("Reading Collada .dae File", 2);
    const bool opened = m_document.Open(path);
    ReportProgress("Reading Collada .dae File", 20);
    dom::domCOLLADA* collada = opened ? m_document.GetRoot() : nullptr;
    const auto fail = [this]() -> Transformer3D* {
        m_document.Close();
        ClearMaps();
        return nullptr;
    };
    if (collada == nullptr || collada->getScene() == nullptr ||
        collada->getScene()->getInstance_visual_scene() == nullptr)
        return fail();
    ReadAsset();
    // This must follow ReadAsset, which assigns m_unitScale and would overwrite the caller's
    // factor. A file in centimetres (0.01) loaded with scale 2 gives 0.02. It must also precede
    // shapes and nodes, which both use the result.
    m_unitScale *= scale;
    const dom::domVisual_scene* scene =
        ResolveUri<dom::domVisual_scene>(collada->getScene()->getInstance_visual_scene()->getUrl());
    if (scene == nullptr)
        return fail();

    ReportProgress("Loading Shapes", 50);
    // Library geometries are converted whether or not a node instances them, and before the nodes,
    // because CreateVisualScene looks them up in m_shapes.
    const auto& geometryLibraries = collada->getLibrary_geometries_array();
    for (std::size_t i = 0; i < geometryLibraries.getCount(); ++i) {
        const auto& geometries = geometryLibraries[i]->getGeometry_array();
        for (std::size_t j = 0; j < geometries.getCount(); ++j)
            CreateShape(*geometries[j]);
    }
    ReportProgress("Loading Transformers", 55);
    // This also fills m_topNodes, which CreateVisualScene walks next.
    m_root = CreateTransformerHierarchy(*scene);
    ReportProgress("Constructing SceneGraph", 70);
    CreateVisualScene();

    // Y is the up axis of the loaded scene. Turning the root alone is enough, as the rest of the
    // tree hangs below it: Z up takes -90 degrees about X, and X up takes +90 degrees about Z.
    if (m_root != nullptr && m_upAxis != 1) {
        mat4 rotation = mat4::Identity();
        if (m_upAxis == 2)
            rotation.SetRotation(-kPi / 2.0f, vec3(1.0f, 0.0f, 0.0f));
        else
            rotation.SetRotation(kPi / 2.0f, vec3(0.0f, 0.0f, 1.0f));
        m_root->SetLocalMatrix(m_root->GetLocalMatrix().Multiply(rotation));
        m_root->UpdateWorldMatrix();
    }

    ReportProgress("Optimizing Geometry", 0);
    // This has to run before ClearMaps, which forgets the shapes of this load.
    for (const auto& [element, shape] : m_shapes) {
        shape->OptimizeGeometry();
        shape->TriangulateAll();
    }
    m_document.Close();
    ClearMaps();
    // The root is null here only when the visual scene holds no nodes.
    if (m_root == nullptr) {
        QString message = Translate("Failed to load the COLLADA file. In order to solve this problem quickly, "
                                    "please send us the file at");
        const QString address = ProductInfo::Instance().GetSupportAddress();
        if (!address.isEmpty())
            message += QLatin1Char(' ') + address;
        ShowMessageBox(message, kMessageWarning);
        return nullptr;
    }
    // Invalid data does not fail the load: the warning is shown and the partly filled tree is
    // still returned.
    if (m_invalidData)
        ShowMessageBox(Translate("The COLLADA file holds invalid data; the parts that use it were not loaded."),
                       kMessageWarning);
    return m_root;
}

void ColladaLoader::ReadAsset()
{
    const dom::domAsset* asset = m_document.GetRoot()->getAsset();
    if (asset == nullptr)
        return;
    const auto& contributors = asset->getContributor_array();
    for (std::size_t i = 0; i < contributors.getCount(); ++i) {
        // One matching contributor is enough. The first 15 characters are exactly the length of
        // "Google SketchUp", so a version number after the name does not matter.
        const auto tool = contributors[i]->getAuthoring_tool();
        if (tool != nullptr && tool->getValue() != nullptr &&
            QByteArray(tool->getValue()).left(15) == QByteArrayLiteral("Google SketchUp"))
            m_fromSketchUp = 1;
    }
    // A unit of zero is ignored, as it would shrink all lengths to nothing.
    if (asset->getUnit() != nullptr && asset->getUnit()->getMeter() != 0.0)
        m_unitScale = static_cast<float>(asset->getUnit()->getMeter());
    if (asset->getUp_axis() != nullptr) {
        switch (asset->getUp_axis()->getValue()) {
        case dom::UPAXISTYPE_X_UP: m_upAxis = 0; break;
        case dom::UPAXISTYPE_Z_UP: m_upAxis = 2; break;
        default: m_upAxis = 1; break;
        }
    }
}

// ---- Nodes ---------------------------------------------------------------------------

Transformer3D* ColladaLoader::CreateTransformerHierarchy(const dom::domVisual_scene& scene)
{
    const auto& nodes = scene.getNode_array();
    if (nodes.getCount() == 0)
        return nullptr;
    auto* root = new Transformer3D(QStringLiteral("Collada Root"));
    for (std::size_t i = 0; i < nodes.getCount(); ++i) {
        BuiltNode built = CreateTransformer(*nodes[i], 0);
        root->AddChild(built.node);
        // The node must be added to the root before this move. The kept records pair nodes with
        // their document elements for the later attachment of shapes.
        m_topNodes.push_back(std::move(built));
    }
    return root;
}

// Builds the node for one document element and, recursively, its subtree. The returned record
// mirrors the tree and remembers which element each node came from. A map from element to node
// could not do this, because an element that is instanced twice yields two nodes.
ColladaLoader::BuiltNode ColladaLoader::CreateTransformer(const dom::domNode& element, int depth)
{
    BuiltNode built;
    built.element = &element;
    Transformer3D* node = element.getType() == dom::NODETYPE_JOINT ? new Joint : new Transformer3D;
    built.node = node;
    // The name falls back from name to id to sid, and finally to one made from the node's own
    // number.
    QString name = ToQString(element.getName());
    if (name.isEmpty())
        name = ToQString(element.getId());
    if (name.isEmpty())
        name = ToQString(element.getSid());
    if (name.isEmpty())
        name = QStringLiteral("noName_%1").arg(node->GetId());
    node->SetName(name);

    // m_unitScale is metres per file unit, so this is millimetres per file unit: 0.01 gives 10.
    // The caller's scale is already included.
    const float lengthScale = m_unitScale * 1000.0f;
    mat4 local = mat4::Identity();
    // Transforms combine in document order, each multiplied on the right of those before it, as
    // COLLADA defines. Swapping a translate and a rotate would move the node elsewhere. Each step
    // is also kept on the node separately.
    const auto apply = [&](const mat4& transform) {
        node->AppendTransformElement(transform);
        local = local.Multiply(transform);
        node->SetLocalMatrix(local);
    };
    // The contents list keeps the document order across element kinds. The typed arrays would lose
    // whether a rotate came before or after a translate.
    const daeElementRefArray& children = element.getContents();
    for (std::size_t i = 0; i < children.getCount(); ++i) {
        daeElement* child = children[i];
        if (const auto* translate = daeSafeCast<dom::domTranslate>(child)) {
            const auto& v = translate->getValue();
            if (v.getCount() == 3)
                apply(mat4::Translation(vec3(float(v[0]), float(v[1]), float(v[2])) * lengthScale));
        } else if (const auto* rotate = daeSafeCast<dom::domRotate>(child)) {
            const auto& v = rotate->getValue();
            if (v.getCount() == 4) {
                mat4 rotation = mat4::Identity();
                // The axis comes first and the angle last, in degrees: "0 0 1 90" is a turn of
                // about 1.5708 radians about Z.
                rotation.SetRotation(float(v[3]) * kPi / 180.0f, vec3(float(v[0]), float(v[1]), float(v[2])));
                apply(rotation);
            }
        } else if (const auto* scale = daeSafeCast<dom::domScale>(child)) {
            const auto& v = scale->getValue();
            if (v.getCount() == 3) {
                // Scale factors are ratios, so lengthScale does not apply to them.
                mat4 diagonal = mat4::Identity();
                diagonal.SetDiagonal(vec3(float(v[0]), float(v[1]), float(v[2])));
                apply(diagonal);
            }
        } else if (const auto* matrix = daeSafeCast<dom::domMatrix>(child)) {
            const auto& v = matrix->getValue();
            if (v.getCount() == 16) {
                mat4 transform;
                // COLLADA writes matrices row by row, while this index runs column by column. The
                // x translation, value 3 in the file (row 0, column 3), lands in element 12.
                for (int row = 0; row < 4; ++row) {
                    for (int column = 0; column < 4; ++column)
                        transform[column * 4 + row] = float(v[static_cast<std::size_t>(row * 4 + column)]);
                }
                // Only the translation is a length; the rotation and scale part stays as it is.
                transform.SetTranslation(transform.GetTranslation() * lengthScale);
                apply(transform);
            }
        } else if (const auto* childNode = daeSafeCast<dom::domNode>(child)) {
            // At the depth limit the child is dropped without a message, and the node itself
            // stays.
            if (depth < kMaxNodeDepth) {
                BuiltNode childBuilt = CreateTransformer(*childNode, depth + 1);
                node->AddChild(childBuilt.node);
                built.children.push_back(std::move(childBuilt));
            }
        } else if (const auto* instance = daeSafeCast<dom::domInstance_node>(child)) {
            const dom::domNode* target = ResolveUri<dom::domNode>(instance->getUrl());
            // An instance gets its own copy of the target's subtree. A node that instances its own
            // ancestor would repeat without end, and the depth limit is what stops it.
            if (target != nullptr && depth < kMaxNodeDepth) {
                BuiltNode childBuilt = CreateTransformer(*target, depth + 1);
                node->AddChild(childBuilt.node);
                built.children.push_back(std::move(childBuilt));
            }
        }
    }
    return built;
}

void ColladaLoader::CreateVisualScene()
{
    for (const BuiltNode& top : m_topNodes)
        TransforerMap(top);
}

// Attaches shapes to the nodes built earlier, going down the recorded tree rather than the
// document, so that instanced copies receive their shapes as well.
void ColladaLoader::TransforerMap(const BuiltNode& built)
{
    const QString shapeName = ToQString(built.element->getName()) + QStringLiteral("_Shape");
    const auto& geometries = built.element->getInstance_geometry_array();
    for (std::size_t i = 0; i < geometries.getCount(); ++i) {
        const dom::domGeometry* geometry = ResolveUri<dom::domGeometry>(geometries[i]->getUrl());
        // A null geometry is never a key, since CreateShape stores addresses of existing elements.
        // Geometries that gave no shape are missing from the map and are skipped too.
        const auto found = m_shapes.find(geometry);
        if (geometry == nullptr || found == m_shapes.end())
            continue;
        // Each instance gets its own MatShape over the one converted Shape: a geometry used by
        // three nodes is converted once and attached three times.
        auto* matShape = new MatShape(*found->second);
        matShape->SetName(shapeName);
        built.node->AttachObject(matShape);
        Library::Instance().GetRenderShapes().push_back(matShape);
    }
    for (const BuiltNode& child : built.children)
        TransforerMap(child);
}

// ---- Geometry ------------------------------------------------------------------------

Shape* ColladaLoader::CreateShape(const dom::domGeometry& geometry)
{
    const dom::domMesh* mesh = geometry.getMesh();
    // Splines and geometries without a mesh are passed over without being marked as invalid.
    if (geometry.getSpline() != nullptr || mesh == nullptr)
        return nullptr;
    // Stream indexes count within one Shape, so entries from the previous geometry would point at
    // the wrong streams.
    m_sourceIndexes.clear();
    const auto& sources = mesh->getSource_array();
    if (sources.getCount() == 0)
        return nullptr;
    auto shape = std::make_unique<Shape>();
    shape->SetName(ToQString(geometry.getId()));
    // Sources go first, because the primitives find their streams through m_sourceIndexes.
    for (std::size_t i = 0; i < sources.getCount(); ++i)
        CreateSource(*sources[i], *shape);
    const daeElementRefArray& children = mesh->getContents();
    for (std::size_t i = 0; i < children.getCount(); ++i)
        CreatePrimitiveMesh(*children[i], *shape);
    // When no primitive survived, the unique_ptr frees the shape here and the geometry stays out
    // of m_shapes.
    if (shape->GetMeshCount() == 0)
        return nullptr;
    Shape* made = shape.release();
    m_shapes[&geometry] = made;
    Library::Instance().GetShapes().push_back(made);
    return made;
}

// Copies one float array into the shape as a stream and records its index. A source that is left
// out gets no entry, so an input naming it later resolves to stream -1.
void ColladaLoader::CreateSource(const dom::domSource& source, Shape& shape)
{
    const dom::domSource::domTechnique_common* technique = source.getTechnique_common();
    const dom::domAccessor* accessor = technique == nullptr ? nullptr : technique->getAccessor();
    const dom::domFloat_array* array = source.getFloat_array();
    if (accessor == nullptr || array == nullptr)
        return;
    const uint64_t stride = accessor->getStride();
    const uint64_t count = accessor->getCount();
    const auto& values = array->getValue();
    if (stride < 1 || stride > 4 || count == 0 || values.getCount() == 0)
        return;
    // An array shorter than its accessor claims cannot feed the stream.
    if (count > std::numeric_limits<int32_t>::max() || values.getCount() / stride < count) {
        // Dividing avoids an overflowing product: stride 3 and count 10 need 30 values, and for 29
        // values 29 / 3 = 9 falls short of 10.
        MarkInvalid();
        return;
    }
    // The product cannot overflow: count fits in 32 bits and stride is at most 4. Values beyond it
    // are ignored.
    std::vector<float> data(static_cast<std::size_t>(count * stride));
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<float>(values[i]);
    m_sourceIndexes[&source] =
        shape.AddSource(std::make_unique<Source>(static_cast<int32_t>(stride), static_cast<int32_t>(count), data.data()));
}

// Converts one primitive element into an IndexedMesh. The mesh joins the shape only after the last
// check, so a refused primitive adds no mesh. Streams that ResolveInputs has already chosen for
// the shape stay chosen, however.
void ColladaLoader::CreatePrimitiveMesh(daeElement& primitive, Shape& shape)
{
    // Each kind: its mode, material, inputs and index lists.
    uint32_t mode = 0;
    const char* material = nullptr;
    const dom::domInputLocalOffset_Array* inputs = nullptr;
    std::vector<const dom::domListOfUInts*> lists;
    const dom::domPolylist* polylist = nullptr;
    // For the kinds with several p elements, each list is one strip, fan or polygon of its own.
    const auto takeLists = [&](const dom::domP_Array& array) {
        for (std::size_t i = 0; i < array.getCount(); ++i)
            lists.push_back(&array[i]->getValue());
    };
    if (auto* triangles = daeSafeCast<dom::domTriangles>(&primitive)) {
        mode = IndexedMesh::kTriangles, material = triangles->getMaterial(), inputs = &triangles->getInput_array();
        if (triangles->getP() != nullptr)
            lists.push_back(&triangles->getP()->getValue());
    } else if (auto* lines = daeSafeCast<dom::domLines>(&primitive)) {
        mode = IndexedMesh::kLines, material = lines->getMaterial(), inputs = &lines->getInput_array();
        if (lines->getP() != nullptr)
            lists.push_back(&lines->getP()->getValue());
    } else if (auto* strips = daeSafeCast<dom::domTristrips>(&primitive)) {
        mode = IndexedMesh::kTriangleStrip, material = strips->getMaterial(), inputs = &strips->getInput_array();
        takeLists(strips->getP_array());
    } else if (auto* fans = daeSafeCast<dom::domTrifans>(&primitive)) {
        mode = IndexedMesh::kTriangleFan, material = fans->getMaterial(), inputs = &fans->getInput_array();
        takeLists(fans->getP_array());
    } else if (auto* lineStrips = daeSafeCast<dom::domLinestrips>(&primitive)) {
        mode = IndexedMesh::kLineStrip, material = lineStrips->getMaterial(), inputs = &lineStrips->getInput_array();
        takeLists(lineStrips->getP_array());
    } else if (auto* polygons = daeSafeCast<dom::domPolygons>(&primitive)) {
        mode = IndexedMesh::kPolygon, material = polygons->getMaterial(), inputs = &polygons->getInput_array();
        takeLists(polygons->getP_array());
    } else if ((polylist = daeSafeCast<dom::domPolylist>(&primitive)) != nullptr) {
        // Unlike polygons, a polylist has a single index list, and its vcount tells where polygons
        // end. The pointer stays null for the other kinds, which is how the code below tells them
        // apart.
        mode = IndexedMesh::kPolygon, material = polylist->getMaterial(), inputs = &polylist->getInput_array();
        if (polylist->getP() != nullptr)
            lists.push_back(&polylist->getP()->getValue());
    } else {
        return;  // sources, vertices and what this program does not draw
    }

    uint64_t largestOffset = 0;
    std::vector<const dom::domInputLocalOffset*> inputList;
    for (std::size_t i = 0; i < inputs->getCount(); ++i) {
        inputList.push_back((*inputs)[i]);
        largestOffset = std::max<uint64_t>(largestOffset, (*inputs)[i]->getOffset());
    }
    std::size_t total = 0;
    for (const auto* list : lists)
        total += list->getCount();
    // No input can ask for more values per corner than the lists hold.
    if (inputList.empty() || total == 0 || largestOffset >= total) {
        // A primitive without any values ends here as well. Passing this test also means the + 1
        // below cannot wrap.
        MarkInvalid();
        return;
    }
    // Inputs may share an offset, so the group size comes from the largest offset and not from the
    // number of inputs. Offsets 0, 1 and 2 give n = 3, and 36 values then make 12 corners.
    const std::size_t n = static_cast<std::size_t>(largestOffset) + 1;
    if (total % n != 0 || total / n > std::numeric_limits<int32_t>::max()) {
        MarkInvalid();
        return;
    }
    const std::size_t corners = total / n;

    // Corners per polygon, strip or fan, never reaching past the values.
    std::vector<int32_t> counts;
    if (polylist != nullptr) {
        const dom::domListOfUInts* vcount = polylist->getVcount() ? &polylist->getVcount()->getValue() : nullptr;
        const uint64_t polygons = polylist->getCount();
        // A vcount longer than the polygon count is accepted, and its surplus is not read.
        if (vcount == nullptr || vcount->getCount() < polygons) {
            MarkInvalid();
            return;
        }
        std::size_t used = 0;
        for (std::size_t i = 0; i < polygons; ++i) {
            const uint64_t vertices = (*vcount)[i];
            // The subtraction cannot wrap, as used never passes corners. With 7 corners and counts
            // 4 and 3, the second sees 3 left and fits; a second count of 4 would be refused.
            if (vertices > corners - used) {
                MarkInvalid();
                return;
            }
            counts.push_back(static_cast<int32_t>(vertices));
            used += static_cast<std::size_t>(vertices);
        }
    } else {
        // Here one list gives one count. Separate triangles and lines thus get a single entry
        // covering all their corners, such as 12 for four triangles.
        for (const auto* list : lists) {
            // The total being divisible does not prove this for each list: with n = 3, lists of 4
            // and 5 values add up to 9, yet neither holds whole corners.
            if (list->getCount() % n != 0) {
                MarkInvalid();
                return;
            }
            counts.push_back(static_cast<int32_t>(list->getCount() / n));
        }
    }

    auto mesh = std::make_unique<IndexedMesh>(shape, mode);
    mesh->SetName(ToQString(material));
    // This has to precede ResolveInputs, which sizes its index arrays by the mesh's index count.
    mesh->SetIndexCount(static_cast<uint32_t>(corners));
    std::vector<PrimitiveInput> arrays;
    if (!ResolveInputs(inputList, shape, *mesh, arrays)) {
        MarkInvalid();
        return;
    }
    // The corner number runs on across the lists, so a second strip follows the first in the same
    // arrays and only the counts separate them. With n = 3 and values 0 0 5 1 0 6, corner 1 starts
    // at base 3, and the input at offset 2 takes value 5 of the list, which is 6.
    std::size_t corner = 0;
    for (const auto* list : lists) {
        for (std::size_t base = 0; base + n <= list->getCount(); base += n, ++corner) {
            for (PrimitiveInput& array : arrays)
                array.indexes[corner] = static_cast<uint32_t>((*list)[base + static_cast<std::size_t>(array.offset)]);
        }
    }
    for (PrimitiveInput& array : arrays) {
        switch (array.target) {
        case PrimitiveInput::kPosition: mesh->SetPositionIndexes(array.source, std::move(array.indexes)); break;
        case PrimitiveInput::kNormal: mesh->SetNormalIndexes(array.source, array.indexes.data()); break;
        case PrimitiveInput::kColour: mesh->SetColourIndexes(array.source, array.indexes.data()); break;
        case PrimitiveInput::kTexCoord: mesh->AddTexCoordSet(array.source, array.set, array.indexes.data()); break;
        }
    }
    mesh->GetPolygonCounts() = std::move(counts);
    // Every index must lie inside its stream and the counts must cover the corners.
    QString reason;
    // The polylist loop only keeps the counts from exceeding the corners. A shortfall, such as
    // counts adding up to 6 of 8 corners, is left to this check.
    if (!mesh->CheckIndexes(reason)) {
        MarkInvalid();
        return;
    }
    shape.AddMesh(std::move(mesh));
}

// Sorts the inputs into two groups. Those listed in the vertices element share the position
// indexes, while those placed directly on the primitive get index arrays of their own, filled
// later by the caller. The shape's position, normal and colour streams are set by the first
// primitive that supplies them and kept for later ones. False means the primitive cannot be used.
bool ColladaLoader::ResolveInputs(const std::vector<const dom::domInputLocalOffset*>& inputs, Shape& shape,
                                  IndexedMesh& mesh, std::vector<PrimitiveInput>& arrays)
{
    const std::size_t corners = mesh.GetIndexCount();
    const auto streamOf = [this](const daeURI& uri) -> int32_t {
        const auto* source = ResolveUri<dom::domSource>(uri);
        const auto found = m_sourceIndexes.find(source);
        return source == nullptr || found == m_sourceIndexes.end() ? -1 : found->second;
    };
    // A null source counts as 0 components, so it fails the size tests below without a test of its
    // own.
    const auto components = [&shape](int32_t stream) {
        const Source* source = shape.GetSource(stream);
        return source == nullptr ? 0 : source->GetComponents();
    };
    const auto addArray = [&](PrimitiveInput::Target target, uint64_t offset, int32_t stream, int32_t set) {
        arrays.push_back({target, offset, stream, set, std::vector<uint32_t>(corners, 0)});
    };

    const dom::domInputLocalOffset* vertexInput = nullptr;
    const dom::domVertices* vertices = nullptr;
    // Positions are reachable only through the VERTEX input, so without one that leads to a
    // vertices element the primitive is refused.
    for (const auto* input : inputs) {
        if (ToQString(input->getSemantic()) == QLatin1String("VERTEX") && input->getSource().getElement() != nullptr) {
            vertexInput = input;
            vertices = ResolveUri<dom::domVertices>(input->getSource());
            break;
        }
    }
    if (vertices == nullptr)
        return false;
    int32_t positions = -1;
    bool sharedNormal = false, sharedColour = false, sharedTexCoord = false;
    const auto& vertexInputs = vertices->getInput_array();
    for (std::size_t i = 0; i < vertexInputs.getCount(); ++i) {
        const QString semantic = ToQString(vertexInputs[i]->getSemantic());
        const int32_t stream = streamOf(vertexInputs[i]->getSource());
        if (vertexInputs[i]->getSource().getElement() == nullptr)
            continue;
        // The first POSITION input whose source became a stream wins; one that gave -1 leaves room
        // for the next.
        if (semantic == QLatin1String("POSITION") && positions < 0) {
            positions = stream;
        } else if (semantic == QLatin1String("NORMAL") && !sharedNormal) {
            sharedNormal = true;
            if (shape.GetNormalSource() < 0) {
                if (components(stream) != 3)
                    return false;
                shape.SetNormalSource(stream);
            }
            mesh.ShareNormalIndexes(stream);
        } else if (semantic == QLatin1String("COLOR") && !sharedColour) {
            sharedColour = true;
            if (shape.GetColourSource() < 0) {
                if (components(stream) != 3 && components(stream) != 4)
                    return false;
                shape.SetColourSource(stream);
            }
            mesh.ShareColourIndexes(stream);
        } else if (semantic == QLatin1String("TEXCOORD") && !sharedTexCoord) {
            sharedTexCoord = true;
            if (stream < 0)
                return false;
            mesh.ShareTexCoordIndexes(stream, 0);
        }
    }
    if (positions < 0 || components(positions) != 3)
        return false;
    // Scaling happens once per shape, when its position stream is chosen. Doing it for each
    // primitive would scale shared positions again: a factor of 10 would become 100 with the
    // second primitive.
    if (shape.GetPositionSource() < 0) {
        shape.SetPositionSource(positions);
        shape.ScalePositions(m_unitScale * 1000.0f);
    }
    // The position indexes sit at the offset of the VERTEX input; the inputs inside the vertices
    // element have no offset.
    addArray(PrimitiveInput::kPosition, vertexInput->getOffset(), positions, 0);

    bool ownNormal = false, ownColour = false;
    // The second pass takes the primitive's own inputs. Only the first NORMAL and the first COLOR
    // count, but each TEXCOORD adds an array, so a mesh can carry several texture coordinate sets.
    for (const auto* input : inputs) {
        const QString semantic = ToQString(input->getSemantic());
        if (input->getSource().getElement() == nullptr)
            continue;
        const int32_t stream = streamOf(input->getSource());
        if (semantic == QLatin1String("NORMAL") && !ownNormal) {
            ownNormal = true;
            if (shape.GetNormalSource() < 0) {
                if (components(stream) != 3)
                    return false;
                shape.SetNormalSource(stream);
            } else if (components(stream) != 3) {
                return false;
            }
            addArray(PrimitiveInput::kNormal, input->getOffset(), stream, 0);
        } else if (semantic == QLatin1String("COLOR") && !ownColour) {
            ownColour = true;
            if (components(stream) != 3 && components(stream) != 4)
                return false;
            if (shape.GetColourSource() < 0)
                shape.SetColourSource(stream);
            addArray(PrimitiveInput::kColour, input->getOffset(), stream, 0);
        } else if (semantic == QLatin1String("TEXCOORD")) {
            if (stream < 0)
                return false;
            // The set number is clamped to the largest int32_t, as a plain cast of a bigger one
            // could turn negative.
            addArray(PrimitiveInput::kTexCoord, input->getOffset(), stream,
                     static_cast<int32_t>(std::min<uint64_t>(input->getSet(), std::numeric_limits<int32_t>::max())));
        }
    }
    return true;
}

}  // namespace Tandrel
