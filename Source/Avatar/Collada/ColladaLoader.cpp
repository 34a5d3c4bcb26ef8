/*
 * Turns one COLLADA document into a tree of Transformer3D nodes with shapes, materials, textures
 * and skins, and registers what it makes in the Library. Load drives the work in a fixed order:
 * asset data, materials, geometry, nodes, controllers, and then a second pass over the nodes that
 * attaches shapes and binds joints. The steps pass their results on through maps keyed by DOM
 * element pointers, so a later step finds only what an earlier one has built, and the maps are
 * cleared when the document closes. Broken parts are left out and noted with MarkInvalid while the
 * load goes on, and Load gives one warning at the end.
 */
#include "Avatar/Collada/ColladaLoader.h"

#include "Avatar/Avatar.h"
#include "Avatar/SkinController.h"
#include "Avatar/Collada/Joint.h"
#include "Common/MessageBox.h"
#include "Common/MessageSink.h"
#include "Common/PathUtility.h"
#include "Common/ProductInfo.h"
#include "Common/TRProgressManager.h"
#include "Ingredient/Animation/ArticulatedBodyAnimation.h"
#include "Ingredient/IndexedMesh.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/MatMesh.h"
#include "Ingredient/Material.h"
#include "Ingredient/MatShape.h"
#include "Ingredient/Shape.h"
#include "Ingredient/Source.h"
#include "Ingredient/Texture.h"
#include "Ingredient/Image.h"
#include "Math/Angles.h"

#include <QCoreApplication>
#include <QDir>
#include <algorithm>
#include <dae.h>
#include <dae/daeSIDResolver.h>
#include <dom/domCOLLADA.h>
#include <dom/domController.h>
#include <dom/domInstance_controller.h>
#include <dom/domSkin.h>
#include <dom/domCommon_newparam_type.h>
#include <dom/domFx_newparam_common.h>
#include <dom/domProfile_COMMON.h>
#include <limits>
#include <string_view>

namespace Tandrel {

namespace dom = ColladaDOM141;

namespace {

// Deeper nesting than any skeleton or scene has; it only stops documents
// whose library nodes instance each other from recursing without end.
constexpr int kMaxNodeDepth = 256;

// The source text is the lookup key within the context "ColladaLoader", so changing a string here
// or at a caller also breaks the link to its translation. Qt returns the source text when it has
// no translation.
QString Translate(const char* text)
{
    return QCoreApplication::translate("ColladaLoader", text);
}

// Does nothing when the Library has no progress manager, so a load can also run where no progress
// is shown.
void ReportProgress(const char* text, int percent)
{
    if (TRProgressManager* progress = Library::Instance().GetProgressManager())
        progress->SetProgress(Translate(text), percent);
}

// Null stands for two cases, a reference that leads nowhere and an element of another type.
// Callers may pass the null on to a map lookup, but they test the pointer itself before they use
// what was found.
template <typename T>
T* ResolveUri(const daeURI& uri)
{
    daeElement* element = uri.getElement();
    return element == nullptr ? nullptr : daeSafeCast<T>(element);
}

}  // namespace

// One index array of a primitive: the input offset whose values it takes.
struct ColladaLoader::PrimitiveInput {
    // Tells CreatePrimitiveMesh which setter of the mesh receives the finished index array.
    enum Target { kPosition, kNormal, kColour, kTexCoord };
    Target target = kPosition;
    // Place of this input's value within the group of values that describes one corner. With
    // position, normal and texture coordinate at offsets 0, 1 and 2, the texture coordinate index
    // is the third value of each group.
    uint64_t offset = 0;
    // Stream number in the Shape, as returned by AddSource; -1 means none.
    int32_t source = -1;
    // Set number as the document gives it, not a position in the mesh's list of sets. It has a
    // meaning for kTexCoord only and is 0 for the other targets.
    int32_t set = 0;
    // One entry per corner of the primitive, sized by ResolveInputs and filled by
    // CreatePrimitiveMesh.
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

// The keys and the two effect pointers point into the DOM, so this goes together with closing the
// document. The mapped objects are not deleted here: the maps only refer to them.
void ColladaLoader::ClearMaps()
{
    m_sourceIndexes.clear();
    m_shapes.clear();
    m_topNodes.clear();
    m_materials.clear();
    m_skinControllers.clear();
    m_transformers.clear();
    m_currentEffect = nullptr;
    m_currentInstanceEffect = nullptr;
}

// Returns the root of the new tree, or null when nothing usable was loaded. The caller's scale
// multiplies the unit of the document; avatarFlag asks for a controller on each shape that has no
// skin, and accessoryMode narrows which of those shapes are accepted. m_root keeps pointing to the
// returned tree until the next call.
Transformer3D* ColladaLoader::Load(const QString& path, bool avatarFlag, float scale, bool accessoryMode)
{
    // Each load starts from the same state, so one loader can read several documents in turn. One
    // metre per unit and Y up are what holds when the document has no asset data on them.
    m_root = nullptr;
    m_fromSketchUp = 0;
    m_unitScale = 1.0f;
    m_upAxis = 1;
    m_invalidData = false;
    m_toldFailure = false;
    m_animation.reset();
    MarkLibraryLists();
    GetFolderOfFile(path, m_folder);
    // The test keeps a folder that already ends in a slash from getting a second one.
    // CreateTexture hands this folder to each Texture.
    if (!m_folder.endsWith(QLatin1Char('/')))
        m_folder += QLatin1Char('/');

    ReportProgress("Reading Collada .dae File", 2);
    const bool opened = m_document.Open(path);
    ReportProgress("Reading Collada .dae File", 20);
    dom::domCOLLADA* collada = opened ? m_document.GetRoot() : nullptr;
    // Shared exit for a load that ends early. It shows no message and leaves m_toldFailure false,
    // unlike the exit for an empty scene further down, which tells the user itself.
    const auto fail = [this]() -> Transformer3D* {
        m_document.Close();
        ClearMaps();
        return nullptr;
    };
    // A document that holds only libraries and instances no visual scene is refused here, before
    // anything has been created.
    if (collada == nullptr || collada->getScene() == nullptr ||
        collada->getScene()->getInstance_visual_scene() == nullptr)
        return fail();
    ReadAsset();
    // Has to follow ReadAsset, which assigns m_unitScale instead of multiplying it. A document in
    // centimetres with a caller's scale of 2 gives 0.01 * 2 = 0.02, and the later factor of 1000
    // turns one unit into 20 millimetres.
    m_unitScale *= scale;
    const dom::domVisual_scene* scene =
        ResolveUri<dom::domVisual_scene>(collada->getScene()->getInstance_visual_scene()->getUrl());
    if (scene == nullptr)
        return fail();

    ReportProgress("Loading Materials", 40);
    CreateMaterials();
    ReportProgress("Loading Shapes", 50);
    const auto& geometryLibraries = collada->getLibrary_geometries_array();
    for (std::size_t i = 0; i < geometryLibraries.getCount(); ++i) {
        const auto& geometries = geometryLibraries[i]->getGeometry_array();
        for (std::size_t j = 0; j < geometries.getCount(); ++j)
            CreateShape(*geometries[j]);
    }
    ReportProgress("Loading Transformers", 55);
    // The complete node tree is built before any skin is bound, because a skeleton may sit in
    // another branch than the node that instances its controller.
    m_root = CreateTransformerHierarchy(*scene);
    ReportProgress("Loading Controllers", 60);
    // Needs the shapes from the loop above, since a skin is made only for a geometry that m_shapes
    // holds.
    CreateControllers();
    CreateAnimations(path);
    ReportProgress("Constructing SceneGraph", 70);
    // Comes after materials, shapes, nodes and controllers because it looks all four up in their
    // maps; an instance whose target is not there yet would be skipped without a message.
    CreateVisualScene();

    // Turns the whole tree so that Y points up. For Z up, -90 degrees about X takes (0, 0, 1) to
    // (0, 1, 0); for X up, +90 degrees about Z takes (1, 0, 0) to (0, 1, 0). Only the root's
    // matrix changes, so vertex data and node transforms keep the axes of the document.
    if (m_root != nullptr && m_upAxis != 1) {
        mat4 rotation = mat4::Identity();
        if (m_upAxis == 2)
            rotation.SetRotation(-kPi / 2.0f, vec3(1.0f, 0.0f, 0.0f));
        else
            rotation.SetRotation(kPi / 2.0f, vec3(0.0f, 0.0f, 1.0f));
        m_root->SetLocalMatrix(m_root->GetLocalMatrix().Multiply(rotation));
        m_root->UpdateWorldMatrix();
    }
    // Must come after the turn to Y up, because BindShoe reads the world matrix of the top node to
    // place the shoe's vertices relative to the ankle.
    if (avatarFlag && m_root != nullptr && !BindUnskinnedShapes(path, accessoryMode)) {
        // Nothing of a refused accessory stays in the scene or the Library.
        m_root->DetachFromParent();
        UnregisterLoad();
        return fail();
    }

    ReportProgress("Optimizing Geometry", 0);
    // Runs only after the skins have been read: their weights are listed per vertex in the order
    // and number of the document, and CreateSkinController compares that number with the shape's
    // vertices. It also has to precede ClearMaps, which empties m_shapes.
    for (const auto& [element, shape] : m_shapes) {
        shape->OptimizeGeometry();
        shape->TriangulateAll();
    }
    AddHoldTracks();
    m_document.Close();
    ClearMaps();
    // m_root is null here when the visual scene has no nodes. Materials and shapes may have been
    // registered all the same, so they are taken back before the user is told; m_toldFailure lets
    // the caller know that a message was shown.
    if (m_root == nullptr) {
        UnregisterLoad();
        TellFailure();
        m_toldFailure = true;
        return nullptr;
    }
    // One warning covers the whole load, however many parts were left out, and the tree is still
    // returned.
    if (m_invalidData)
        ShowMessageBox(Translate("The COLLADA file holds invalid data; the parts that use it were not loaded.") +
                           QLatin1Char('\n') + QDir::toNativeSeparators(path),
                       kMessageWarning);
    HandOverAnimation();
    return m_root;
}

void ColladaLoader::TellFailure()
{
    QString message = Translate("Failed to load the COLLADA file. In order to solve this problem quickly, "
                                "please send us the file at");
    // The blank and the address are added together, so an empty address leaves no trailing blank
    // in the message.
    const QString address = ProductInfo::Instance().GetSupportAddress();
    if (!address.isEmpty())
        message += QLatin1Char(' ') + address;
    ShowMessageBox(message, kMessageWarning);
}

// Needs an open document, since the root is used without a test. Whatever the asset element leaves
// out keeps the value that Load set before.
void ColladaLoader::ReadAsset()
{
    const dom::domAsset* asset = m_document.GetRoot()->getAsset();
    if (asset == nullptr)
        return;
    const auto& contributors = asset->getContributor_array();
    for (std::size_t i = 0; i < contributors.getCount(); ++i) {
        // Only the first 15 bytes are compared, which is the length of the name, so a version
        // number after it makes no difference. The flag later makes ReadTransparency turn the
        // transparency factor over. One matching contributor among several is enough.
        const auto tool = contributors[i]->getAuthoring_tool();
        if (tool != nullptr && tool->getValue() != nullptr &&
            QByteArray(tool->getValue()).left(15) == QByteArrayLiteral("Google SketchUp"))
            m_fromSketchUp = 1;
    }
    // A size of 0 is ignored, since it would shrink all geometry to a point. A document in inches
    // gives 0.0254, which becomes 25.4 millimetres per unit wherever lengths are scaled.
    if (asset->getUnit() != nullptr && asset->getUnit()->getMeter() != 0.0)
        m_unitScale = static_cast<float>(asset->getUnit()->getMeter());
    // The axis is kept as a number: 0 for X, 1 for Y, 2 for Z. Load turns the root for 0 and 2.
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
    // A null result means a scene without nodes, and Load treats that as a failure.
    const auto& nodes = scene.getNode_array();
    if (nodes.getCount() == 0)
        return nullptr;
    // This extra node stands above the nodes of the document. It gives a scene with several top
    // nodes a single root and is where Load applies the turn to Y up, so the first node of the
    // document is its child 0.
    auto* root = new Transformer3D(QStringLiteral("Collada Root"));
    for (std::size_t i = 0; i < nodes.getCount(); ++i) {
        BuiltNode built = CreateTransformer(*nodes[i], 0);
        root->AddChild(built.node);
        // Keeps each element together with the node made from it, so that CreateVisualScene can
        // walk the same tree again and attach the shapes.
        m_topNodes.push_back(std::move(built));
    }
    return root;
}

// Builds the node for an element and, by recursion, everything below it. Geometry and controllers
// are not attached yet; the returned BuiltNode tree records which element each node came from for
// that later pass.
ColladaLoader::BuiltNode ColladaLoader::CreateTransformer(const dom::domNode& element, int depth)
{
    BuiltNode built;
    built.element = &element;
    Transformer3D* node = element.getType() == dom::NODETYPE_JOINT ? new Joint : new Transformer3D;
    // An element that is reached again through an instance gets a new node each time, and its
    // entry is overwritten. BindJoints therefore finds the node that was built last for an
    // element.
    m_transformers[&element] = node;
    built.node = node;
    // The first one that is not empty wins: name, id, sid, then a name made from the node's own
    // id. The result matters beyond display, since BindUnskinnedShapes picks the kind of binding
    // by the name of the first top node.
    QString name = ToQString(element.getName());
    if (name.isEmpty())
        name = ToQString(element.getId());
    if (name.isEmpty())
        name = ToQString(element.getSid());
    if (name.isEmpty())
        name = QStringLiteral("noName_%1").arg(node->GetId());
    node->SetName(name);

    // Turns document units into millimetres. It applies to translations only, as rotations and
    // scale factors carry no length. ResolveInputs scales the vertex positions by the same factor,
    // so the two must change together or shapes drift away from their nodes.
    const float lengthScale = m_unitScale * 1000.0f;
    mat4 local = mat4::Identity();
    // Keeps each transform as a separate element of the node and also multiplies it into the local
    // matrix from the right. A translate followed by a rotate gives T * R, which means that a
    // point is rotated first and then moved. The matrix is stored after each step, and a node
    // without transforms never gets here.
    const auto apply = [&](const mat4& transform) {
        node->AppendTransformElement(transform);
        local = local.Multiply(transform);
        node->SetLocalMatrix(local);
    };
    // The children are read in document order because transforms do not commute; going through
    // translations, rotations and scales type by type would lose the order in which they are
    // mixed. Elements of kinds not tested below are passed over.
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
                // The four values are the axis and then the angle in degrees, so 0 1 0 90 is a
                // turn by 1.5708 radians about Y.
                rotation.SetRotation(float(v[3]) * kPi / 180.0f, vec3(float(v[0]), float(v[1]), float(v[2])));
                apply(rotation);
            }
        } else if (const auto* scale = daeSafeCast<dom::domScale>(child)) {
            const auto& v = scale->getValue();
            if (v.getCount() == 3) {
                mat4 diagonal = mat4::Identity();
                diagonal.SetDiagonal(vec3(float(v[0]), float(v[1]), float(v[2])));
                apply(diagonal);
            }
        } else if (const auto* matrix = daeSafeCast<dom::domMatrix>(child)) {
            const auto& v = matrix->getValue();
            if (v.getCount() == 16) {
                mat4 transform;
                for (int row = 0; row < 4; ++row) {
                    // The document lists the matrix row by row, while mat4 stores it by columns.
                    // The fourth value, row 0 and column 3, goes to element 12, which is the x
                    // translation.
                    for (int column = 0; column < 4; ++column)
                        transform[column * 4 + row] = float(v[static_cast<std::size_t>(row * 4 + column)]);
                }
                transform.SetTranslation(transform.GetTranslation() * lengthScale);
                apply(transform);
            }
        } else if (const auto* childNode = daeSafeCast<dom::domNode>(child)) {
            // At the depth limit the child is left out without a message, and the node built so
            // far stays in the tree.
            if (depth < kMaxNodeDepth) {
                BuiltNode childBuilt = CreateTransformer(*childNode, depth + 1);
                node->AddChild(childBuilt.node);
                built.children.push_back(std::move(childBuilt));
            }
        } else if (const auto* instance = daeSafeCast<dom::domInstance_node>(child)) {
            // The target is built anew below this node instead of being shared, so two instances
            // of one library node give two separate subtrees. The depth test is what ends the
            // recursion when a node instances itself or one of its ancestors.
            const dom::domNode* target = ResolveUri<dom::domNode>(instance->getUrl());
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

// Second pass over the built nodes: gives each node the shapes and skins its element instances,
// then goes on to the children. Every node is already in m_transformers by now, which BindJoints
// relies on.
void ColladaLoader::TransforerMap(const BuiltNode& built)
{
    // Made from the name attribute alone, without the fall back to id and sid that
    // CreateTransformer uses for the node, so the two names can differ.
    const QString shapeName = ToQString(built.element->getName()) + QStringLiteral("_Shape");
    const auto& geometries = built.element->getInstance_geometry_array();
    for (std::size_t i = 0; i < geometries.getCount(); ++i) {
        const dom::domGeometry* geometry = ResolveUri<dom::domGeometry>(geometries[i]->getUrl());
        // The geometry can be missing from the map although the reference resolved, for example a
        // spline or a mesh from which CreateShape kept no primitive. Such an instance is skipped.
        const auto found = m_shapes.find(geometry);
        if (geometry == nullptr || found == m_shapes.end())
            continue;
        // Each instance gets a MatShape of its own, so one geometry can carry different materials
        // at different nodes.
        auto* matShape = new MatShape(*found->second);
        matShape->SetName(shapeName);
        if (const dom::domBind_material* bind = geometries[i]->getBind_material())
            BindMaterials(*bind, *matShape);
        built.node->AttachObject(matShape);
        Library::Instance().GetRenderShapes().push_back(matShape);
    }
    const auto& controllers = built.element->getInstance_controller_array();
    for (std::size_t i = 0; i < controllers.getCount(); ++i) {
        // An instance is skipped when its reference leads nowhere, when CreateController made no
        // skin for it, or when the skin holds no shape to show.
        const auto* controller = ResolveUri<dom::domController>(controllers[i]->getUrl());
        const auto found = m_skinControllers.find(controller);
        if (controller == nullptr || found == m_skinControllers.end() || found->second->GetBoundShape() == nullptr)
            continue;
        SkinController* skin = found->second;
        auto* matShape = new MatShape(*skin->GetBoundShape());
        matShape->SetName(shapeName);
        if (const dom::domBind_material* bind = controllers[i]->getBind_material())
            BindMaterials(*bind, *matShape);
        built.node->AttachObject(matShape);
        Library::Instance().GetRenderShapes().push_back(matShape);
        // The joints are bound here and not when the skin is made, because the skeleton is named
        // by the instance of the controller and not by the controller itself.
        built.node->AttachController(skin);
        BindJoints(*controllers[i], *skin);
    }
    for (const BuiltNode& child : built.children)
        TransforerMap(child);
}

// ---- Geometry ------------------------------------------------------------------------

Shape* ColladaLoader::CreateShape(const dom::domGeometry& geometry)
{
    const dom::domMesh* mesh = geometry.getMesh();
    // Geometry of another kind than a mesh is left out quietly; it does not count as invalid data.
    if (geometry.getSpline() != nullptr || mesh == nullptr)
        return nullptr;
    // Stream numbers are counted per shape. An entry left over from the previous geometry would
    // point to a stream of the wrong shape.
    m_sourceIndexes.clear();
    const auto& sources = mesh->getSource_array();
    if (sources.getCount() == 0)
        return nullptr;
    auto shape = std::make_unique<Shape>();
    shape->SetName(ToQString(geometry.getId()));
    // All streams have to exist before the first primitive is read, because ResolveInputs turns
    // references to sources into stream numbers.
    for (std::size_t i = 0; i < sources.getCount(); ++i)
        CreateSource(*sources[i], *shape);
    const daeElementRefArray& children = mesh->getContents();
    for (std::size_t i = 0; i < children.getCount(); ++i)
        CreatePrimitiveMesh(*children[i], *shape);
    // A shape from which no primitive survived is deleted on return and never gets into m_shapes,
    // so instances and skins that refer to it are skipped as well.
    if (shape->GetMeshCount() == 0)
        return nullptr;
    // From here on the shape is reached through the Library list, and m_shapes only refers to it.
    Shape* made = shape.release();
    m_shapes[&geometry] = made;
    Library::Instance().GetShapes().push_back(made);
    return made;
}

// Copies one float array into a stream of the shape and notes the stream number. A source without
// a float array or accessor, such as a list of names, is passed over quietly and is then missing
// from m_sourceIndexes.
void ColladaLoader::CreateSource(const dom::domSource& source, Shape& shape)
{
    const dom::domSource::domTechnique_common* technique = source.getTechnique_common();
    const dom::domAccessor* accessor = technique == nullptr ? nullptr : technique->getAccessor();
    const dom::domFloat_array* array = source.getFloat_array();
    if (accessor == nullptr || array == nullptr)
        return;
    // Stride is the number of floats per element and count the number of elements. The check
    // further down divides instead of multiplying, so a huge count cannot overflow: ten values
    // with stride 3 hold 3 whole elements, and a count of 4 is refused.
    const uint64_t stride = accessor->getStride();
    const uint64_t count = accessor->getCount();
    const auto& values = array->getValue();
    if (stride < 1 || stride > 4 || count == 0 || values.getCount() == 0)
        return;
    // An array shorter than its accessor claims cannot feed the stream.
    if (count > std::numeric_limits<int32_t>::max() || values.getCount() / stride < count) {
        MarkInvalid();
        return;
    }
    // Only count * stride values are taken; what the array holds beyond that is ignored.
    std::vector<float> data(static_cast<std::size_t>(count * stride));
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<float>(values[i]);
    m_sourceIndexes[&source] =
        shape.AddSource(std::make_unique<Source>(static_cast<int32_t>(stride), static_cast<int32_t>(count), data.data()));
}

// Reads one primitive element into an IndexedMesh: first its kind and index lists, then the number
// of corners, then the inputs, and last the indexes for each input. A primitive that fails a check
// is dropped on its own, and the others of the shape still load.
void ColladaLoader::CreatePrimitiveMesh(daeElement& primitive, Shape& shape)
{
    // Each kind: its mode, material, inputs and index lists.
    uint32_t mode = 0;
    const char* material = nullptr;
    const dom::domInputLocalOffset_Array* inputs = nullptr;
    // One entry per p element. Triangles, lines and polylists have at most one; strips, fans, line
    // strips and polygons have one for each piece. A primitive without any leaves this empty and
    // is refused below as having no values.
    std::vector<const dom::domListOfUInts*> lists;
    // Stays null for the other kinds and so selects how the corner counts are found: a polylist
    // lists them apart from its indexes.
    const dom::domPolylist* polylist = nullptr;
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
        mode = IndexedMesh::kPolygon, material = polylist->getMaterial(), inputs = &polylist->getInput_array();
        if (polylist->getP() != nullptr)
            lists.push_back(&polylist->getP()->getValue());
    } else {
        return;  // sources, vertices and what this program does not draw
    }

    // Several inputs may use the same offset, so the largest offset, not the number of inputs,
    // gives the size of a corner's group of values.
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
        MarkInvalid();
        return;
    }
    // With offsets 0, 1 and 2 a corner takes n = 3 values, and a list of 18 values describes 6
    // corners. The check above keeps largestOffset below total, so adding 1 cannot overflow.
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
        // A vcount list longer than the polygon count is accepted, and the entries past the count
        // are not read.
        if (vcount == nullptr || vcount->getCount() < polygons) {
            MarkInvalid();
            return;
        }
        // Never grows beyond corners, so the subtraction in the loop cannot wrap around. With 6
        // corners and vcount 4 3, the first polygon leaves 2 corners and the second is refused.
        std::size_t used = 0;
        for (std::size_t i = 0; i < polygons; ++i) {
            const uint64_t vertices = (*vcount)[i];
            if (vertices > corners - used) {
                MarkInvalid();
                return;
            }
            counts.push_back(static_cast<int32_t>(vertices));
            used += static_cast<std::size_t>(vertices);
        }
    } else {
        // The total alone is not enough: with n = 2, lists of 3 and 5 values add up to 8, yet
        // neither holds whole corners. Triangles and lines have a single list, so they get one
        // count that covers all their corners.
        for (const auto* list : lists) {
            if (list->getCount() % n != 0) {
                MarkInvalid();
                return;
            }
            counts.push_back(static_cast<int32_t>(list->getCount() / n));
        }
    }

    auto mesh = std::make_unique<IndexedMesh>(shape, mode);
    // The name is the material symbol of the primitive. BindMaterials finds the mesh by comparing
    // this name with the symbol of a material instance, so it must stay as the document wrote it.
    mesh->SetName(ToQString(material));
    // Has to be set before ResolveInputs, which reads it back to size the index arrays.
    mesh->SetIndexCount(static_cast<uint32_t>(corners));
    std::vector<PrimitiveInput> arrays;
    if (!ResolveInputs(inputList, shape, *mesh, arrays)) {
        MarkInvalid();
        return;
    }
    // Runs on across the lists, so the pieces lie one after another in every index array and the
    // counts tell where each one ends. With n = 3, the input at offset 2 takes value 5 of the
    // first list for corner 1. The checks above ensure that corner ends exactly at the size of the
    // arrays.
    std::size_t corner = 0;
    for (const auto* list : lists) {
        for (std::size_t base = 0; base + n <= list->getCount(); base += n, ++corner) {
            for (PrimitiveInput& array : arrays)
                array.indexes[corner] = static_cast<uint32_t>((*list)[base + static_cast<std::size_t>(array.offset)]);
        }
    }
    // The position array is moved into the mesh, while the other arrays are passed by pointer with
    // their length given by the mesh's index count.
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
    // Last gate before the mesh joins the shape. The loops above only made sure that the lists
    // hold enough numbers; whether those numbers lie within the streams is tested here. A mesh
    // that fails is deleted on return.
    if (!mesh->CheckIndexes(reason)) {
        MarkInvalid();
        return;
    }
    shape.AddMesh(std::move(mesh));
}

// Works out which streams the primitive uses and prepares an index array for each of its own
// inputs. Inputs found in the vertices element have no indexes of their own and share those of the
// position. False means that the primitive cannot be used, and the caller reports it.
bool ColladaLoader::ResolveInputs(const std::vector<const dom::domInputLocalOffset*>& inputs, Shape& shape,
                                  IndexedMesh& mesh, std::vector<PrimitiveInput>& arrays)
{
    const std::size_t corners = mesh.GetIndexCount();
    // Gives -1 for a reference that does not resolve and also for a source that CreateSource
    // passed over or refused.
    const auto streamOf = [this](const daeURI& uri) -> int32_t {
        const auto* source = ResolveUri<dom::domSource>(uri);
        const auto found = m_sourceIndexes.find(source);
        return source == nullptr || found == m_sourceIndexes.end() ? -1 : found->second;
    };
    // A stream the shape does not have counts as 0 components, so the comparisons with 3 and 4
    // below reject it without a separate test.
    const auto components = [&shape](int32_t stream) {
        const Source* source = shape.GetSource(stream);
        return source == nullptr ? 0 : source->GetComponents();
    };
    // The array starts filled with zeros at its full length; the caller then writes each entry by
    // corner number.
    const auto addArray = [&](PrimitiveInput::Target target, uint64_t offset, int32_t stream, int32_t set) {
        arrays.push_back({target, offset, stream, set, std::vector<uint32_t>(corners, 0)});
    };

    // The first usable VERTEX input decides. Its offset is the one that the position indexes are
    // read from.
    const dom::domInputLocalOffset* vertexInput = nullptr;
    const dom::domVertices* vertices = nullptr;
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
    // These flags let only the first input of each kind count, so a repeated semantic in the
    // vertices element changes nothing.
    bool sharedNormal = false, sharedColour = false, sharedTexCoord = false;
    const auto& vertexInputs = vertices->getInput_array();
    for (std::size_t i = 0; i < vertexInputs.getCount(); ++i) {
        const QString semantic = ToQString(vertexInputs[i]->getSemantic());
        const int32_t stream = streamOf(vertexInputs[i]->getSource());
        if (vertexInputs[i]->getSource().getElement() == nullptr)
            continue;
        if (semantic == QLatin1String("POSITION") && positions < 0) {
            positions = stream;
        } else if (semantic == QLatin1String("NORMAL") && !sharedNormal) {
            sharedNormal = true;
            // Normals, colours and positions have one stream for the whole shape, taken from the
            // first primitive that names one. Later primitives find it set and do not replace it.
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
    // Positions are the one input a primitive cannot do without, and they need exactly three
    // components.
    if (positions < 0 || components(positions) != 3)
        return false;
    // Runs once per shape, for the first primitive that gets this far. The primitives of a shape
    // use common positions, so scaling at each one would multiply the factor: with centimetres it
    // is 10, and a second primitive would make it 100.
    if (shape.GetPositionSource() < 0) {
        shape.SetPositionSource(positions);
        shape.ScalePositions(m_unitScale * 1000.0f);
    }
    addArray(PrimitiveInput::kPosition, vertexInput->getOffset(), positions, 0);

    // Second pass, over the inputs that the primitive lists itself. They have their own offsets,
    // so each gets its own index array. The VERTEX input matches none of the branches and is
    // passed over.
    bool ownNormal = false, ownColour = false;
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
            // Unlike normals and colours, every texture coordinate input is kept, each under its
            // own set number. The set is an unsigned 64-bit value in the DOM and is cut to the
            // largest int32_t.
            addArray(PrimitiveInput::kTexCoord, input->getOffset(), stream,
                     static_cast<int32_t>(std::min<uint64_t>(input->getSet(), std::numeric_limits<int32_t>::max())));
        }
    }
    return true;
}

// ---- Materials -----------------------------------------------------------------------

namespace {

// The constants of this group are OpenGL enum values under the loader's own names; the material
// functions receive them as plain numbers.
constexpr int kGlFrontAndBack = 0x0408;
constexpr int kGlEmission = 0x1600;
constexpr int kGlAmbient = 0x1200;
constexpr int kGlDiffuse = 0x1201;
constexpr int kGlSpecular = 0x1202;
constexpr int kGlSrcAlpha = 770;
constexpr int kGlOneMinusSrcAlpha = 771;
constexpr int kGlConstantColor = 0x8001;
constexpr int kGlOneMinusConstantColor = 0x8002;

// Texture kinds that go to CreateTexture beside Texture::kAmbient and Texture::kDiffuse.
constexpr int kTextureSpecular = 3;
constexpr int kTextureTransparent = 6;
constexpr int kTextureEmission = 8;

// A wrap mode of NONE is treated like WRAP and repeats the image. CLAMP and values not listed end
// in the default.
int32_t WrapMode(dom::domFx_sampler_wrap_common wrap)
{
    switch (wrap) {
    case dom::FX_SAMPLER_WRAP_COMMON_NONE:
    case dom::FX_SAMPLER_WRAP_COMMON_WRAP: return 0x2901;    // GL_REPEAT
    case dom::FX_SAMPLER_WRAP_COMMON_MIRROR: return 0x8370;  // GL_MIRRORED_REPEAT
    case dom::FX_SAMPLER_WRAP_COMMON_BORDER: return 0x812D;  // GL_CLAMP_TO_BORDER
    default: return 0x2900;                                  // GL_CLAMP
    }
}

// The argument minifying matters for NONE only. It then gives the initial OpenGL setting of each
// filter: nearest with linear choice between mipmaps for shrinking, and linear for enlarging.
int32_t FilterMode(dom::domFx_sampler_filter_common filter, bool minifying)
{
    switch (filter) {
    case dom::FX_SAMPLER_FILTER_COMMON_NONE: return minifying ? 0x2702 : 0x2601;
    case dom::FX_SAMPLER_FILTER_COMMON_NEAREST: return 0x2600;
    case dom::FX_SAMPLER_FILTER_COMMON_LINEAR: return 0x2601;
    case dom::FX_SAMPLER_FILTER_COMMON_NEAREST_MIPMAP_NEAREST: return 0x2700;
    case dom::FX_SAMPLER_FILTER_COMMON_LINEAR_MIPMAP_NEAREST: return 0x2701;
    case dom::FX_SAMPLER_FILTER_COMMON_NEAREST_MIPMAP_LINEAR: return 0x2702;
    case dom::FX_SAMPLER_FILTER_COMMON_LINEAR_MIPMAP_LINEAR: return 0x2703;
    default: return 0x2601;
    }
}

// The value a parameter of either newparam form holds.
const dom::domFx_basic_type_common* FxValue(const daeElement* element)
{
    // The cast drops const only because daeSafeCast takes a non-const element; nothing is changed.
    // The result is null for a parameter of the other newparam form.
    const auto* fx = daeSafeCast<dom::domFx_newparam_common>(const_cast<daeElement*>(element));
    return fx == nullptr ? nullptr : fx->getFx_basic_type_common();
}

// A parameter declared inside the common profile has another DOM type than one declared on the
// effect itself, so both forms are tried. SurfaceOf does the same for surfaces.
const dom::domFx_sampler2D_common* SamplerOf(daeElement* element)
{
    if (const auto* common = daeSafeCast<dom::domCommon_newparam_type>(element))
        return common->getSampler2D();
    const dom::domFx_basic_type_common* fx = FxValue(element);
    return fx == nullptr ? nullptr : fx->getSampler2D();
}

const dom::domFx_surface_common* SurfaceOf(daeElement* element)
{
    if (const auto* common = daeSafeCast<dom::domCommon_newparam_type>(element))
        return common->getSurface();
    const dom::domFx_basic_type_common* fx = FxValue(element);
    return fx == nullptr ? nullptr : fx->getSurface();
}

daeElement* ResolveSid(daeElement* container, const char* sid)
{
    if (container == nullptr || sid == nullptr)
        return nullptr;
    // Only the element is asked for. A member selection (".X", "(4)(0)")
    // stays out: the DOM reads it itself, past the element's values.
    const std::string_view name(sid);
    // The leading "./" starts the search at the container. A reference such as "tint.X" is cut to
    // "./tint"; without a dot or bracket find_first_of returns npos and the whole name is kept.
    const std::string path = "./" + std::string(name.substr(0, name.find_first_of(".(")));
    return daeSIDResolver(container, path.c_str()).getElement();
}

// Leaves out untouched when there are fewer than four values, so a caller can fill in defaults
// first and keep them on failure. Values past the fourth are ignored.
template <typename Array>
bool CopyFour(const Array& values, float (&out)[4])
{
    if (values.getCount() < 4)
        return false;
    for (std::size_t i = 0; i < 4; ++i)
        out[i] = static_cast<float>(values[i]);
    return true;
}

// The channels of whichever shading block a technique holds.
struct ShadingBlock {
    // A null member means either that the shading model has no such channel or that the document
    // leaves it out; the readers treat both alike and keep the material's own value.
    const dom::domCommon_color_or_texture_type* emission = nullptr;
    const dom::domCommon_color_or_texture_type* ambient = nullptr;
    const dom::domCommon_color_or_texture_type* diffuse = nullptr;
    const dom::domCommon_color_or_texture_type* specular = nullptr;
    const dom::domCommon_float_or_param_type* shininess = nullptr;
    const dom::domCommon_transparent_type* transparent = nullptr;
    const dom::domCommon_float_or_param_type* transparency = nullptr;
    // True for blinn only. ReadCommonTechnique passes the opposite of it to SetFaceShininess.
    bool shininessIsGlossiness = false;
};

}  // namespace

void ColladaLoader::CreateMaterials()
{
    const auto& libraries = m_document.GetRoot()->getLibrary_materials_array();
    for (std::size_t i = 0; i < libraries.getCount(); ++i) {
        const auto& materials = libraries[i]->getMaterial_array();
        const std::size_t count = materials.getCount();
        for (std::size_t j = 0; j < count; ++j) {
            CreateMaterial(*materials[j]);
            // Moves the display from 40 towards 50 percent within one library: the sixth of 10
            // materials (j = 5) reports 45. The loop body does not run for an empty library, so
            // count is not zero here.
            ReportProgress("Loading Materials", static_cast<int>(40.0 + 10.0 * double(j) / double(count)));
        }
    }
    m_currentEffect = nullptr;
    m_currentInstanceEffect = nullptr;
}

// Makes a material from the effect it instances. The two current pointers are the context for
// every parameter lookup below, so they have to be set before ReadCommonTechnique runs. A material
// whose effect cannot be found is not created, and meshes that name it keep the material they
// have.
Material* ColladaLoader::CreateMaterial(const dom::domMaterial& element)
{
    m_currentInstanceEffect = element.getInstance_effect();
    dom::domEffect* effect =
        m_currentInstanceEffect == nullptr ? nullptr : ResolveUri<dom::domEffect>(m_currentInstanceEffect->getUrl());
    if (effect == nullptr)
        return nullptr;
    auto* material = new Material;
    material->SetName(ToQString(element.getName()));
    // Only the first common profile of the effect is read. Without one, the material is still
    // registered, with its default values.
    bool commonRead = false;
    const auto& profiles = effect->getFx_profile_abstract_array();
    for (std::size_t i = 0; i < profiles.getCount(); ++i) {
        const auto* common = daeSafeCast<dom::domProfile_COMMON>(profiles[i]);
        if (common == nullptr || commonRead)
            continue;
        commonRead = true;
        m_currentEffect = effect;
        ReadCommonTechnique(*common, *material);
    }
    // Noted before the next call, which may add an ambient map. Only a map added there takes over
    // the coordinate set; one that came from the document keeps the name it was given.
    const bool hadAmbientMap = material->GetTexture(Texture::kAmbient) != nullptr;
    material->AddAmbientMapFromDiffuseMap();
    // The ambient copy samples the same coordinates as the diffuse map it
    // was made from, so the binding must find it under the same name.
    Texture* ambient = material->GetTexture(Texture::kAmbient);
    if (!hadAmbientMap && ambient != nullptr)
        ambient->SetCoordinateSet(material->GetTexture(Texture::kDiffuse)->GetCoordinateSet());
    m_materials[&element] = material;
    Library::Instance().AddSelectedMaterial(material);
    return material;
}

// Reduces the four shading models to one set of channels, so that the reading below does not
// depend on the model. The first model found is used, and a technique with none of them leaves the
// material as it is.
void ColladaLoader::ReadCommonTechnique(const dom::domProfile_COMMON& profile, Material& material)
{
    const dom::domProfile_COMMON::domTechnique* technique = profile.getTechnique();
    if (technique == nullptr)
        return;
    ShadingBlock block;
    if (const auto* blinn = technique->getBlinn().cast()) {
        block = {blinn->getEmission(), blinn->getAmbient(), blinn->getDiffuse(), blinn->getSpecular(),
                 blinn->getShininess(), blinn->getTransparent(), blinn->getTransparency(), true};
    } else if (const auto* phong = technique->getPhong().cast()) {
        block = {phong->getEmission(), phong->getAmbient(), phong->getDiffuse(), phong->getSpecular(),
                 phong->getShininess(), phong->getTransparent(), phong->getTransparency(), false};
    } else if (const auto* lambert = technique->getLambert().cast()) {
        block = {lambert->getEmission(), lambert->getAmbient(), lambert->getDiffuse(), nullptr, nullptr,
                 lambert->getTransparent(), lambert->getTransparency(), false};
    } else if (const auto* constant = technique->getConstant().cast()) {
        // A constant shader has no lighting, so only emission and transparency are filled in.
        block = {constant->getEmission(), nullptr, nullptr, nullptr, nullptr, constant->getTransparent(),
                 constant->getTransparency(), false};
    } else {
        return;
    }
    ReadColorChannel(block.emission, kGlEmission, material);
    ReadColorChannel(block.ambient, kGlAmbient, material);
    ReadColorChannel(block.diffuse, kGlDiffuse, material);
    ReadColorChannel(block.specular, kGlSpecular, material);
    // Only a shininess written as a number is used; one given by a parameter reference leaves the
    // material's value alone.
    if (block.shininess != nullptr && block.shininess->getFloat() != nullptr)
        material.SetFaceShininess(kGlFrontAndBack, static_cast<float>(block.shininess->getFloat()->getValue()),
                                  !block.shininessIsGlossiness);
    ReadTransparency(block.transparent, block.transparency, material);
}

// A channel holds a colour, a reference to a parameter or a texture, and the three are tried in
// that order. When the colour or reference cannot be read, the material keeps its own value for
// the channel.
void ColladaLoader::ReadColorChannel(const dom::domCommon_color_or_texture_type* element, int channel,
                                     Material& material)
{
    if (element == nullptr)
        return;
    const auto set = [&material, channel](const vec4& colour) {
        switch (channel) {
        case kGlEmission: material.SetFaceEmission(kGlFrontAndBack, colour); break;
        case kGlAmbient: material.SetFaceAmbient(kGlFrontAndBack, colour); break;
        case kGlDiffuse: material.SetFaceDiffuse(kGlFrontAndBack, colour); break;
        case kGlSpecular: material.SetFaceSpecular(kGlFrontAndBack, colour); break;
        default: break;
        }
    };
    float values[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    if (const auto* colour = element->getColor().cast()) {
        if (CopyFour(colour->getValue(), values))
            set(vec4(values[0], values[1], values[2], values[3]));
        return;
    }
    if (const auto* param = element->getParam().cast()) {
        if (ResolveColorParam(param->getRef(), values))
            set(vec4(values[0], values[1], values[2], values[3]));
        return;
    }
    auto* textureElement = element->getTexture().cast();
    if (textureElement == nullptr)
        return;
    const int kind = channel == kGlEmission  ? kTextureEmission
        : channel == kGlAmbient              ? Texture::kAmbient
        : channel == kGlDiffuse              ? Texture::kDiffuse
                                             : kTextureSpecular;
    Texture* texture = CreateTexture(*textureElement, kind);
    // An emission texture stays in the document's list only: the material
    // has no emission map.
    if (texture == nullptr || channel == kGlEmission)
        return;
    material.AddTexture(texture);
    // Beside a texture the channel's colour becomes a plain grey that sets the strength of the
    // map. An amount of 0.5 gives (0.5, 0.5, 0.5, 0.5); without one it is 1, which leaves the
    // texture at full strength. Text that is no number reads as 0.
    float amount = 1.0f;
    if (const dom::domExtra* extra = textureElement->getExtra()) {
        const auto& techniques = extra->getTechnique_array();
        for (std::size_t i = 0; i < techniques.getCount(); ++i) {
            const char* profile = techniques[i]->getProfile();
            if (profile == nullptr || std::string_view(profile) != "MAX3D")
                continue;
            const daeElementRefArray& children = techniques[i]->getContents();
            for (std::size_t j = 0; j < children.getCount(); ++j) {
                if (std::string_view(children[j]->getElementName()) == "amount")
                    amount = QString::fromStdString(children[j]->getCharData()).trimmed().toFloat();
            }
        }
    }
    set(vec4(amount, amount, amount, amount));
}

// Turns the two COLLADA elements into a blend setting of the material. When both are missing, the
// material's own setting stays.
void ColladaLoader::ReadTransparency(const dom::domCommon_transparent_type* transparent,
                                     const dom::domCommon_float_or_param_type* transparency, Material& material)
{
    if (transparent == nullptr && transparency == nullptr)
        return;
    // The two opaque modes run in opposite directions: by default an alpha of 1 is opaque, while
    // with RGB_ZERO a colour of 0 is opaque and 1 lets everything through.
    const bool rgbZero = transparent != nullptr && transparent->getOpaque() == dom::FX_OPAQUE_ENUM_RGB_ZERO;
    // With a texture the transparency factor is not read. If the texture cannot be loaded, the
    // material keeps its own blend setting.
    if (transparent != nullptr && transparent->getTexture() != nullptr) {
        Texture* texture = CreateTexture(*transparent->getTexture(), kTextureTransparent);
        if (texture == nullptr)
            return;
        material.AddTexture(texture);
        if (rgbZero)
            material.SetTransparency(1, kGlSrcAlpha, kGlOneMinusSrcAlpha, vec4(1.0f, 1.0f, 1.0f, 1.0f));
        else
            material.SetTransparency(0, kGlSrcAlpha, kGlOneMinusSrcAlpha, vec4(0.0f, 0.0f, 0.0f, 1.0f));
        return;
    }
    // An alpha of 1 is opaque in the default mode, and black is opaque with RGB_ZERO, so a missing
    // or unreadable colour gives an opaque material in both.
    float colour[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    if (transparent != nullptr) {
        if (transparent->getColor() != nullptr) {
            CopyFour(transparent->getColor()->getValue(), colour);
        } else if (transparent->getParam() != nullptr && !ResolveColorParam(transparent->getParam()->getRef(), colour)) {
            colour[0] = colour[1] = colour[2] = 0.0f;
            colour[3] = 1.0f;
        }
    }
    float factor = 1.0f;
    // Tells a factor from the document apart from the default of 1. Only the former may be turned
    // over below; otherwise a material without a factor would become 1 - 1 = 0 and vanish.
    bool factorRead = false;
    if (transparency != nullptr) {
        if (transparency->getFloat() != nullptr) {
            factor = static_cast<float>(transparency->getFloat()->getValue());
            factorRead = true;
        } else if (transparency->getParam() != nullptr) {
            factorRead = ResolveFloatParam(transparency->getParam()->getRef(), factor);
            if (!factorRead)
                factor = 1.0f;
        }
    }
    // That exporter writes the opacity where the transparency belongs.
    if (m_fromSketchUp != 0 && factorRead)
        factor = 1.0f - factor;
    // In the default mode the product is used directly as alpha: a factor of 0.5 with a colour
    // alpha of 1 gives 0.5. The red, green and blue of the colour are not used.
    if (!rgbZero) {
        material.SetTransparency(0, kGlSrcAlpha, kGlOneMinusSrcAlpha, vec4(0.0f, 0.0f, 0.0f, factor * colour[3]));
        return;
    }
    const double r = double(factor * colour[0]);
    const double g = double(factor * colour[1]);
    const double b = double(factor * colour[2]);
    const double high = double(0.9999f);
    const double low = double(0.0001f);
    // The two ends are handled with plain alpha: all channels near 1 mean invisible, alpha 0, and
    // all near 0 mean opaque, alpha 1. The margin of 0.0001 also catches values that rounding has
    // moved slightly off 0 or 1.
    if (r > high && g > high && b > high) {
        material.SetTransparency(0, kGlSrcAlpha, kGlOneMinusSrcAlpha, vec4(0.0f, 0.0f, 0.0f, 0.0f));
    } else if (r < low && g < low && b < low) {
        material.SetTransparency(0, kGlSrcAlpha, kGlOneMinusSrcAlpha, vec4(0.0f, 0.0f, 0.0f, 1.0f));
    } else {
        // Weighted brightness of the colour, passed on as its alpha. The weights add up to 1, so a
        // grey of 0.5 stays 0.5.
        const float luminance = static_cast<float>(0.212671 * r + 0.71516 * g + 0.072169 * b);
        // Blends each colour channel on its own through the constant colour. A red of 0.8 keeps
        // 0.2 of the surface's red and lets 0.8 of the red behind it through, which a single alpha
        // value could not express.
        material.SetTransparency(1, kGlOneMinusConstantColor, kGlConstantColor,
                                 vec4(float(r), float(g), float(b), luminance));
    }
}

// The parameter must exist in the current effect. A setparam of the material's instance then takes
// precedence over the value declared in the effect. On false the values are unchanged.
bool ColladaLoader::ResolveColorParam(const char* ref, float (&values)[4]) const
{
    // A null ref gives a null result here, so the string comparison below is not reached with a
    // null pointer.
    daeElement* found = ResolveSid(m_currentEffect, ref);
    if (found == nullptr)
        return false;
    if (m_currentInstanceEffect != nullptr) {
        const auto& setparams = m_currentInstanceEffect->getSetparam_array();
        for (std::size_t i = 0; i < setparams.getCount(); ++i) {
            const char* setRef = setparams[i]->getRef();
            const dom::domFx_basic_type_common* value = setparams[i]->getFx_basic_type_common();
            // A setparam that has the right name but no four floats is passed over, and the value
            // declared in the effect is used instead.
            if (setRef != nullptr && std::string_view(setRef) == ref && value != nullptr &&
                value->getFloat4() != nullptr && CopyFour(value->getFloat4()->getValue(), values))
                return true;
        }
    }
    if (const auto* common = daeSafeCast<dom::domCommon_newparam_type>(found))
        return common->getFloat4() != nullptr && CopyFour(common->getFloat4()->getValue(), values);
    const dom::domFx_basic_type_common* fx = FxValue(found);
    return fx != nullptr && fx->getFloat4() != nullptr && CopyFour(fx->getFloat4()->getValue(), values);
}

// Same search as ResolveColorParam, for a single number: the setparam of the instance first, then
// either form of newparam. The value is written only when true is returned.
bool ColladaLoader::ResolveFloatParam(const char* ref, float& value) const
{
    daeElement* found = ResolveSid(m_currentEffect, ref);
    if (found == nullptr)
        return false;
    if (m_currentInstanceEffect != nullptr) {
        const auto& setparams = m_currentInstanceEffect->getSetparam_array();
        for (std::size_t i = 0; i < setparams.getCount(); ++i) {
            const char* setRef = setparams[i]->getRef();
            const dom::domFx_basic_type_common* given = setparams[i]->getFx_basic_type_common();
            if (setRef != nullptr && std::string_view(setRef) == ref && given != nullptr &&
                given->getFloat() != nullptr) {
                value = static_cast<float>(given->getFloat()->getValue());
                return true;
            }
        }
    }
    if (const auto* common = daeSafeCast<dom::domCommon_newparam_type>(found)) {
        if (common->getFloat() == nullptr)
            return false;
        value = static_cast<float>(common->getFloat()->getValue());
        return true;
    }
    const dom::domFx_basic_type_common* fx = FxValue(found);
    if (fx == nullptr || fx->getFloat() == nullptr)
        return false;
    value = static_cast<float>(fx->getFloat()->getValue());
    return true;
}

// Follows the chain from the texture element to its sampler, the surface the sampler names, the
// image of that surface and finally a local file. A break anywhere in the chain returns null, and
// the caller goes on without the texture. Sampler settings are applied after the image has loaded.
Texture* ColladaLoader::CreateTexture(daeElement& textureElement, int kind)
{
    auto* element = daeSafeCast<dom::domCommon_color_or_texture_type_complexType::domTexture>(&textureElement);
    if (element == nullptr || element->getTexture() == nullptr)
        return nullptr;
    const dom::domFx_sampler2D_common* sampler = nullptr;
    const dom::domImage* image = nullptr;
    // The current effect is the place to search, so this works only while CreateMaterial is
    // reading that effect.
    if (daeElement* found = ResolveSid(m_currentEffect, element->getTexture())) {
        sampler = SamplerOf(found);
        if (sampler == nullptr || sampler->getSource() == nullptr)
            return nullptr;
        daeElement* source = ResolveSid(m_currentEffect, sampler->getSource()->getValue());
        const dom::domFx_surface_common* surface = source == nullptr ? nullptr : SurfaceOf(source);
        const dom::domFx_surface_init_common* init =
            surface == nullptr ? nullptr : surface->getFx_surface_init_common();
        if (init == nullptr || init->getInit_from_array().getCount() == 0)
            return nullptr;
        // Only the first init_from of the surface is used; further ones are ignored.
        daeElement* target = init->getInit_from_array()[0]->getValue().getElement();
        image = target == nullptr ? nullptr : daeSafeCast<dom::domImage>(target);
    } else {
        // Some exporters name the image itself where the sampler belongs.
        daeDocument* document = m_document.GetRoot()->getDocument();
        // The id lookup covers every document in the database, so the loop takes only a match from
        // this document that is also an image.
        const std::vector<daeElement*> matches =
            m_document.GetRoot()->getDAE()->getDatabase()->idLookup(element->getTexture());
        for (daeElement* match : matches) {
            if (match->getDocument() == document && (image = daeSafeCast<dom::domImage>(match)) != nullptr)
                break;
        }
    }
    if (image == nullptr || image->getInit_from() == nullptr)
        return nullptr;
    const daeURI& uri = image->getInit_from()->getValue();
    // Images that are not local files are skipped, so loading a document does not fetch anything
    // over the network.
    if (uri.scheme() != "file")
        return nullptr;
    const QString path = ColladaDocument::UriToLocalPath(uri.str());
    if (path.isEmpty())
        return nullptr;
    auto texture = std::make_unique<Texture>(path, m_folder, kind, ToQString(element->getTexcoord()), 61, 19);
    // A Texture object without an image or without an OpenGL texture name is of no use to a
    // material. The unique_ptr deletes it on this return, before the Library has seen it.
    if (texture->GetImage() == nullptr || texture->GetImage()->GetGLTexture() == 0)
        return nullptr;
    // The wrap and filter values start from what the Texture already has, and only those that the
    // sampler states are replaced. Without a sampler, when the image was named directly, the
    // texture keeps its own settings.
    if (sampler != nullptr) {
        int32_t wrapS = texture->GetWrapS();
        int32_t wrapT = texture->GetWrapT();
        if (sampler->getWrap_s() != nullptr)
            wrapS = WrapMode(sampler->getWrap_s()->getValue());
        if (sampler->getWrap_t() != nullptr)
            wrapT = WrapMode(sampler->getWrap_t()->getValue());
        texture->SetWrap(wrapS, wrapT);
        int32_t minFilter = texture->GetMinFilter();
        int32_t magFilter = texture->GetMagFilter();
        if (sampler->getMinfilter() != nullptr)
            minFilter = FilterMode(sampler->getMinfilter()->getValue(), true);
        if (sampler->getMagfilter() != nullptr)
            magFilter = FilterMode(sampler->getMagfilter()->getValue(), false);
        texture->SetFilters(minFilter, magFilter);
        float border[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        if (sampler->getBorder_color() != nullptr && CopyFour(sampler->getBorder_color()->getValue(), border))
            texture->SetBorderColor({border[0], border[1], border[2], border[3]});
    }
    Texture* made = texture.release();
    Library::Instance().AddTextureToList(made);
    return made;
}

// Gives each mesh of the shape the material whose symbol equals the mesh's name, and works out
// which set of texture coordinates each texture of that material reads. Meshes without a matching
// symbol are left as they are.
void ColladaLoader::BindMaterials(const dom::domBind_material& bind, MatShape& matShape)
{
    const dom::domBind_material::domTechnique_common* technique = bind.getTechnique_common();
    if (technique == nullptr)
        return;
    const auto& instances = technique->getInstance_material_array();
    for (std::size_t i = 0; i < instances.getCount(); ++i) {
        const dom::domInstance_material& instance = *instances[i];
        const auto* target = ResolveUri<dom::domMaterial>(instance.getTarget());
        const auto found = m_materials.find(target);
        if (target == nullptr || found == m_materials.end() || instance.getSymbol() == nullptr)
            continue;
        Material* material = found->second;
        const QString symbol = ToQString(instance.getSymbol());
        const auto& inputs = instance.getBind_vertex_input_array();
        for (std::size_t m = 0; m < matShape.GetMeshCount(); ++m) {
            MatMesh* mesh = matShape.GetMeshAt(m);
            const IndexedMesh* indexed = mesh == nullptr ? nullptr : mesh->GetIndexedMesh();
            if (indexed == nullptr || indexed->GetName() != symbol)
                continue;
            mesh->SetMaterial(material);
            std::vector<int32_t>& channels = mesh->GetTextureChannels();
            // Holds exactly one entry per texture of the material, in the order of its texture
            // list. Clearing first keeps it so when a second instance names the same symbol.
            channels.clear();
            for (const Texture* texture : material->GetTextureList()) {
                // Set 0 is the fallback when the document does not bind the texture's coordinate
                // name.
                int32_t set = 0;
                for (std::size_t k = 0; k < inputs.getCount(); ++k) {
                    const char* semantic = inputs[k]->getSemantic();
                    const char* inputSemantic = inputs[k]->getInput_semantic();
                    if (semantic == nullptr || inputSemantic == nullptr ||
                        std::string_view(inputSemantic) != "TEXCOORD" ||
                        ToQString(semantic) != texture->GetCoordinateSet())
                        continue;
                    // The document gives a set number, while the channel is a position in the
                    // mesh's list of sets. For a mesh with sets numbered 0 and 2, an input set of
                    // 2 becomes channel 1. If several bindings fit the texture, the last one wins.
                    for (std::size_t a = 0; a < indexed->GetTexCoordSetCount(); ++a) {
                        if (uint64_t(indexed->GetTexCoordSetNumber(a)) == inputs[k]->getInput_set()) {
                            set = static_cast<int32_t>(a);
                            break;
                        }
                    }
                }
                // Also runs for a texture without a binding; leaving it out would shift the
                // channels of all textures after it.
                channels.push_back(set);
            }
        }
    }
}

// ---- Skins ---------------------------------------------------------------------------

void ColladaLoader::CreateControllers()
{
    const auto& libraries = m_document.GetRoot()->getLibrary_controllers_array();
    for (std::size_t i = 0; i < libraries.getCount(); ++i) {
        const auto& controllers = libraries[i]->getController_array();
        for (std::size_t j = 0; j < controllers.getCount(); ++j)
            CreateController(*controllers[j]);
    }
}

// Only skins are handled, and their source has to be a geometry that gave a shape; for anything
// else null is returned without a warning. A skin that turns out to be unreadable is still
// registered, so the instance pass can find it.
SkinController* ColladaLoader::CreateController(const dom::domController& element)
{
    const dom::domSkin* skinElement = element.getSkin();
    if (skinElement == nullptr)
        return nullptr;
    const auto* geometry = ResolveUri<dom::domGeometry>(skinElement->getSource());
    const auto found = m_shapes.find(geometry);
    if (geometry == nullptr || found == m_shapes.end())
        return nullptr;
    SkinController* skin = CreateSkinController(*skinElement, *found->second);
    Library::Instance().AddController(skin);
    m_skinControllers[&element] = skin;
    return skin;
}

// Reads the bind shape, the joint names with their inverse bind matrices, and the weights of each
// vertex. Failures go through the lambda invalid, so the result is never null but may be a skin
// marked as not valid. The joint names are turned into nodes later, by BindJoints.
SkinController* ColladaLoader::CreateSkinController(const dom::domSkin& skinElement, Shape& shape)
{
    auto* skin = new SkinController;
    const auto* controller = daeSafeCast<dom::domController>(const_cast<dom::domSkin&>(skinElement).getParent());
    skin->SetName(controller == nullptr ? QString() : ToQString(controller->getId()));
    const float lengthScale = m_unitScale * 1000.0f;
    // Row-major COLLADA values into a column-major matrix in millimetres.
    const auto readMatrix = [lengthScale](const auto& values, std::size_t first) {
        mat4 matrix;
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column)
                matrix[column * 4 + row] = float(values[first + static_cast<std::size_t>(row * 4 + column)]);
        }
        matrix.SetTranslation(matrix.GetTranslation() * lengthScale);
        return matrix;
    };
    // A skin that cannot be read moves nothing; the load tells the user.
    const auto invalid = [this, skin]() {
        skin->SetValid(false);
        MarkInvalid();
        return skin;
    };

    // Built into the vertices themselves, so nothing has to apply it later. This comes before
    // BindShape, so the skin is bound to the geometry in its bind pose. A matrix with another
    // number of values than 16 is ignored.
    if (const auto* bindShape = skinElement.getBind_shape_matrix().cast(); bindShape != nullptr) {
        if (bindShape->getValue().getCount() == 16)
            shape.TransformGeometry(readMatrix(bindShape->getValue(), 0));
    }
    if (!skin->BindShape(shape))
        return invalid();

    const dom::domSource* jointSource = nullptr;
    const dom::domSource* inverseBindSource = nullptr;
    const dom::domSource* weightSource = nullptr;
    // Gets the joint and inverse bind sources. If a semantic is repeated, the last input counts,
    // even when its source cannot be found.
    if (const auto* joints = skinElement.getJoints().cast()) {
        const auto& inputs = joints->getInput_array();
        for (std::size_t i = 0; i < inputs.getCount(); ++i) {
            const char* semantic = inputs[i]->getSemantic();
            const auto* source = ResolveUri<dom::domSource>(inputs[i]->getSource());
            if (semantic == nullptr)
                continue;
            if (std::string_view(semantic) == "JOINT")
                jointSource = source;
            else if (std::string_view(semantic) == "INV_BIND_MATRIX")
                inverseBindSource = source;
        }
    }
    const dom::domSkin::domVertex_weights* weights = skinElement.getVertex_weights();
    if (weights != nullptr) {
        const auto& inputs = weights->getInput_array();
        for (std::size_t i = 0; i < inputs.getCount(); ++i) {
            const char* semantic = inputs[i]->getSemantic();
            if (semantic != nullptr && std::string_view(semantic) == "WEIGHT")
                weightSource = ResolveUri<dom::domSource>(inputs[i]->getSource());
        }
    }
    // The skin cannot be computed without any one of these four, so a single missing one is enough
    // to refuse it.
    if (jointSource == nullptr || inverseBindSource == nullptr || weightSource == nullptr || weights == nullptr)
        return invalid();

    std::vector<QString>& names = skin->GetJointNames();
    // A name array holds sids and an IDREF array holds ids. The flag set here decides how
    // BindJoints looks the names up.
    if (const auto* nameArray = jointSource->getName_array().cast()) {
        skin->SetJointsBySid(1);
        for (std::size_t i = 0; i < nameArray->getValue().getCount(); ++i)
            names.push_back(ToQString(nameArray->getValue()[i]));
    } else if (const auto* idrefArray = jointSource->getIDREF_array().cast()) {
        skin->SetJointsBySid(0);
        for (std::size_t i = 0; i < idrefArray->getValue().getCount(); ++i)
            names.push_back(ToQString(idrefArray->getValue()[i].getID()));
    } else {
        return invalid();
    }
    if (names.empty())
        return invalid();

    const dom::domFloat_array* inverseBinds = inverseBindSource->getFloat_array();
    // Each joint needs a matrix of 16 floats. The division rounds down, so a few values left over
    // at the end do no harm: 33 floats still serve 2 joints.
    if (inverseBinds == nullptr || inverseBinds->getValue().getCount() / 16 != names.size())
        return invalid();
    for (std::size_t k = 0; k < names.size(); ++k)
        skin->GetInverseBindMatrices().push_back(readMatrix(inverseBinds->getValue(), 16 * k));

    // The weights are matched to the vertices by position alone, so the two counts must be equal.
    if (weights->getCount() != skin->GetVertexCount())
        return invalid();
    const dom::domFloat_array* weightArray = weightSource->getFloat_array();
    if (weights->getVcount() == nullptr || weights->getV() == nullptr || weightArray == nullptr ||
        weights->getVcount()->getValue().getCount() == 0 || weights->getV()->getValue().getCount() == 0)
        return invalid();
    const auto& vcount = weights->getVcount()->getValue();
    const auto& v = weights->getV()->getValue();
    const auto& weightValues = weightArray->getValue();
    std::vector<JointWeight>& jointWeights = skin->GetJointWeights();
    jointWeights.resize(skin->GetVertexCount());
    // A vcount that asks for more pairs than <v> holds, fewer vcount
    // entries than vertices, or a weight index past the weight array make
    // the file's skin unusable: it is refused instead of read past its data.
    std::size_t next = 0;
    // Walks through v once, with next at the first value not yet read. Each pair is a joint index
    // followed by a weight index, so a vertex with a count of 3 moves next on by 6.
    for (std::size_t w = 0; w < jointWeights.size(); ++w) {
        if (w >= vcount.getCount())
            return invalid();
        const uint64_t count = vcount[w];
        // With 10 values and next at 6, two pairs are left and a count of 3 is refused. Because
        // next never passes the end, the subtraction cannot wrap, and dividing avoids the overflow
        // that doubling a huge count could cause. The check also comes before the two resize
        // calls, which would otherwise try to allocate whatever the document asks for.
        if (count > (v.getCount() - next) / 2)
            return invalid();
        JointWeight& weight = jointWeights[w];
        weight.m_count = static_cast<int32_t>(count);
        weight.m_jointIndexes.resize(count);
        weight.m_weights.resize(count);
        for (std::size_t m = 0; m < count; ++m, next += 2) {
            const int64_t jointIndex = v[next];
            const int64_t weightIndex = v[next + 1];
            if (weightIndex < 0 || uint64_t(weightIndex) >= weightValues.getCount())
                return invalid();
            // A joint past the list is no joint of this skin: the skin would
            // hang the vertex on a joint the file never meant.
            if (jointIndex >= 0 && uint64_t(jointIndex) >= names.size())
                return invalid();
            // The bind shape's index (-1) goes to the last joint.
            weight.m_jointIndexes[m] =
                jointIndex < 0 ? static_cast<uint32_t>(names.size() - 1) : static_cast<uint32_t>(jointIndex);
            weight.m_weights[m] = static_cast<float>(weightValues[static_cast<std::size_t>(weightIndex)]);
        }
    }
    return skin;
}

// Finds the node for each joint name below the skeleton roots that this instance gives. The slots
// run parallel to the joint names, and through them to the inverse bind matrices.
void ColladaLoader::BindJoints(const dom::domInstance_controller& instance, SkinController& skin)
{
    const std::vector<QString>& names = skin.GetJointNames();
    std::vector<Transformer3D*>& jointSlots = skin.GetJointSlots();
    // The slots start empty at each call, so a skin that is instanced more than once keeps the
    // joints of the last instance.
    jointSlots.assign(names.size(), nullptr);
    const auto& skeletons = instance.getSkeleton_array();
    for (std::size_t i = 0; i < skeletons.getCount(); ++i) {
        daeElement* rootElement = skeletons[i]->getValue().getElement();
        if (rootElement == nullptr)
            continue;
        const auto rootNode = m_transformers.find(daeSafeCast<dom::domNode>(rootElement));
        // A skeleton element that is not a built node of the scene falls back to the root of the
        // whole tree.
        skin.GetSkeletonRoots().push_back(rootNode == m_transformers.end() ? m_root : rootNode->second);
        // All names are searched below every skeleton root. A later root that also holds a name
        // replaces the earlier find, while one that does not hold it leaves the slot as it was.
        for (std::size_t j = 0; j < names.size(); ++j) {
            const QByteArray name = names[j].toUtf8();
            daeElement* found = nullptr;
            if (skin.GetJointsBySid() == 1) {
                // Searched below the root only: the DOM would take a bare
                // name for an id anywhere in the document.
                found = ResolveSid(rootElement, name.constData());
            } else {
                // An id is looked up within a document, and the container tells the reference
                // which one.
                daeIDRef idref(name.constData());
                idref.setContainer(rootElement);
                found = idref.getElement();
            }
            // A plain node named where a joint belongs still moves the
            // skin: it takes the slot like a joint would.
            const auto* node = found == nullptr ? nullptr : daeSafeCast<dom::domNode>(found);
            const auto built = m_transformers.find(node);
            if (node != nullptr && built != m_transformers.end())
                jointSlots[j] = built->second;
        }
    }
    // A joint the skeletons do not hold leaves the skin without it: the skin
    // moves nothing, and the load tells the user.
    if (std::find(jointSlots.begin(), jointSlots.end(), nullptr) != jointSlots.end()) {
        skin.SetValid(false);
        MarkInvalid();
    }
}

// ---- Rigid and accessory binding ---------------------------------------------------------

bool ColladaLoader::BindUnskinnedShapes(const QString& path, bool accessoryMode)
{
    // Gives a controller to each shape that no skin has bound. The name of the first top node
    // decides the kind for the whole document, not the names of the individual shapes. False makes
    // the caller withdraw the whole load.
    const auto* first = dynamic_cast<Transformer3D*>(m_root->GetChild(0));
    const QString firstName = first != nullptr ? first->GetName() : QString();
    // Outside accessory mode every unskinned shape is bound rigidly. In accessory mode this holds
    // only for the names listed here; the two shoe names lead to BindShoe instead.
    const bool rigid = !accessoryMode || firstName == QStringLiteral("TR_Hair") ||
                       firstName == QStringLiteral("TR_Earring") || firstName == QStringLiteral("TR_Glasses") ||
                       firstName == QStringLiteral("hair");
    QString ankleName;
    if (firstName == QStringLiteral("shoes_l"))
        ankleName = QStringLiteral("j_l_ankle");
    else if (firstName == QStringLiteral("shoes_r"))
        ankleName = QStringLiteral("j_r_ankle");

    // The caller takes back everything the load made.
    const auto refuse = [] { return false; };
    // Collected before any controller is attached, so the loop walks a fixed list and not the tree
    // it is changing.
    std::map<uint32_t, MatShape*> matShapes;
    m_root->CollectMatShapes(matShapes);
    for (const auto& [id, matShape] : matShapes) {
        Shape* shape = matShape->GetShape();
        if (shape == nullptr || shape->GetBoundController() != nullptr)
            continue;
        auto* node = dynamic_cast<Transformer3D*>(matShape->GetParent());
        if (node == nullptr)
            continue;
        // Reached only for a shape without a skin. An accessory with an unknown name is therefore
        // accepted as long as all its shapes come with skins of their own.
        if (!rigid && ankleName.isEmpty())
            return refuse();
        auto skin = std::make_unique<SkinController>();
        if (rigid)
            skin->BindRigidShape(*matShape);
        else if (!BindShoe(path, ankleName, *matShape, *skin)) {
            // The skin is deleted when this function returns, so the shape must not keep pointing
            // to it.
            shape->SetBoundController(nullptr);
            return refuse();
        }
        // The node gets the pointer first, and then release passes the skin to the Library's list.
        // In the other order get would return null.
        node->AttachController(skin.get());
        Library::Instance().AddController(skin.release());
    }
    return true;
}

// Ties a shoe to the ankle joint of the current avatar by storing its vertices relative to that
// joint in the bind pose. Returns false when the avatar has no such ankle, the binding is not
// valid or the accessory map cannot be loaded.
bool ColladaLoader::BindShoe(const QString& path, const QString& ankleName, MatShape& matShape, SkinController& skin)
{
    skin.SetAccessoryMode(true);
    ReportProgress("Loading Acc Map", 78);
    const Avatar& avatar = Library::Instance().GetAvatar();
    // The live ankle that the shoe follows and the same joint in the bind
    // pose; without an avatar that has one the shoe has nothing to follow.
    const auto findAnkle = [&ankleName](Transformer3D* tree) -> Transformer3D* {
        Transformer3D* skeleton = tree;
        if (tree != nullptr && tree->GetChildCount() > 0)
            skeleton = dynamic_cast<Transformer3D*>(tree->GetChild(tree->GetChildCount() - 1));
        std::vector<Transformer*> nodes;
        if (skeleton != nullptr)
            skeleton->CollectSubtree(nodes);
        for (Transformer* node : nodes) {
            if (node->GetName() == ankleName)
                return dynamic_cast<Transformer3D*>(node);
        }
        return nullptr;
    };
    Transformer3D* ankle = findAnkle(avatar.GetRoot());
    Transformer3D* bindAnkle = findAnkle(avatar.GetBindSkeleton());
    if (ankle == nullptr || bindAnkle == nullptr)
        return false;
    // The world matrix is inverted below, so it has to be brought up to date first.
    bindAnkle->UpdateWorldMatrixFromParents();
    // Only the live ankle's id is stored; the ankle of the bind skeleton just serves to compute
    // the local positions.
    skin.SetFollowedNodeId(ankle->GetId());

    const auto* top = dynamic_cast<Transformer3D*>(m_root->GetChild(0));
    const mat4 topWorld = top != nullptr ? top->GetWorldMatrix() : mat4::Identity();
    const mat4 toAnkle = bindAnkle->GetWorldMatrix().Inverse();
    const std::span<const vec3> positions = matShape.GetShape()->GetPositions();
    std::vector<vec3>& local = skin.GetLocalPositions();
    local.clear();
    // Takes each vertex from the shape to the world through the top node, and from there into the
    // space of the bind ankle. With an unrotated ankle at (100, 80, 0), a world point at (110, 50,
    // 0) becomes (10, -30, 0), which stays the same wherever the live ankle moves.
    for (const vec3& p : positions)
        local.push_back(toAnkle.TransformPoint(topWorld.TransformPoint(p)));

    skin.BindRigidShape(matShape);
    // The map is loaded only if the rigid binding succeeded, as the second call is skipped when
    // the first gives false.
    return skin.IsValid() && skin.LoadAccessoryMap(path);
}

}  // namespace Tandrel
