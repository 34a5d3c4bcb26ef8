#pragma once

#include "Avatar/Collada/ColladaDocument.h"

#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class daeElement;
namespace ColladaDOM141 {
class domAnimation;
class domChannel;
class domBind_material;
class domController;
class domSkin;
class domCommon_color_or_texture_type;
class domCommon_float_or_param_type;
class domCommon_transparent_type;
class domEffect;
class domGeometry;
class domInstance_controller;
class domInstance_effect;
class domMaterial;
class domProfile_COMMON;
class domInputLocalOffset;
class domNode;
class domSource;
class domVisual_scene;
}  // namespace ColladaDOM141

namespace Tandrel {

class ArticulatedBodyAnimation;
class IndexedMesh;
class MatShape;
class Material;
class Shape;
class SkinController;
class Texture;
class Transformer3D;
class TransformerAnimation;

// Turns a COLLADA 1.4 document into a node hierarchy under a root named
// "Collada Root", with every geometry as a registered Shape and a MatShape
// on every node that instances one. Lengths become millimetres and the
// document is stood up on the y axis. Data that does not hold together
// (indexes past their streams, arrays shorter than they claim) drops only
// its own primitive or stream; such a load ends with one warning.
class ColladaLoader {
public:
    ColladaLoader();
    virtual ~ColladaLoader();
    ColladaLoader(const ColladaLoader&) = delete;
    ColladaLoader& operator=(const ColladaLoader&) = delete;

    // The root of the new hierarchy, owned by the caller; null when the file
    // holds no scene with nodes. avatarFlag and accessoryMode are the avatar
    // loading's binding requests.
    Transformer3D* Load(const QString& path, bool avatarFlag, float scale, bool accessoryMode);

    // Whether the last load met data it had to drop as invalid.
    bool HadInvalidData() const { return m_invalidData; }
    // Whether the last load that failed told the user so.
    bool ToldFailure() const { return m_toldFailure; }
    // The warning of a COLLADA file that could not be loaded.
    static void TellFailure();
    float GetUnitScale() const { return m_unitScale; }
    int32_t GetUpAxis() const { return m_upAxis; }

    static QString ToQString(const char* text);

private:
    // A node as built, with the document node it came from and its built
    // children in document order; each instance of a library node is its
    // own copy.
    struct BuiltNode {
        const ColladaDOM141::domNode* element = nullptr;
        Transformer3D* node = nullptr;
        std::vector<BuiltNode> children;
    };
    struct PrimitiveInput;

    void ClearMaps();
    void ReadAsset();
    Transformer3D* CreateTransformerHierarchy(const ColladaDOM141::domVisual_scene& scene);
    BuiltNode CreateTransformer(const ColladaDOM141::domNode& element, int depth);
    void CreateVisualScene();
    void TransforerMap(const BuiltNode& built);
    Shape* CreateShape(const ColladaDOM141::domGeometry& geometry);
    void CreateSource(const ColladaDOM141::domSource& source, Shape& shape);
    void CreatePrimitiveMesh(daeElement& primitive, Shape& shape);
    bool ResolveInputs(const std::vector<const ColladaDOM141::domInputLocalOffset*>& inputs, Shape& shape,
                       IndexedMesh& mesh, std::vector<PrimitiveInput>& arrays);
    void MarkInvalid() { m_invalidData = true; }

    // Materials: each <material> read through the first profile_COMMON of
    // its effect; instances bind them to their meshes by symbol.
    void CreateMaterials();
    Material* CreateMaterial(const ColladaDOM141::domMaterial& element);
    void ReadCommonTechnique(const ColladaDOM141::domProfile_COMMON& profile, Material& material);
    // channel: GL_EMISSION, GL_AMBIENT, GL_DIFFUSE or GL_SPECULAR.
    void ReadColorChannel(const ColladaDOM141::domCommon_color_or_texture_type* element, int channel,
                          Material& material);
    void ReadTransparency(const ColladaDOM141::domCommon_transparent_type* transparent,
                          const ColladaDOM141::domCommon_float_or_param_type* transparency, Material& material);
    bool ResolveColorParam(const char* ref, float (&values)[4]) const;
    bool ResolveFloatParam(const char* ref, float& value) const;
    // texture: a channel's <texture> element.
    Texture* CreateTexture(daeElement& texture, int kind);
    void BindMaterials(const ColladaDOM141::domBind_material& bind, MatShape& matShape);

    // Skins: joints, inverse bind matrices and per-vertex weights. A skin
    // whose data does not hold together is kept but marked invalid.
    void CreateControllers();
    SkinController* CreateController(const ColladaDOM141::domController& element);
    SkinController* CreateSkinController(const ColladaDOM141::domSkin& skin, Shape& shape);
    // Fills the skin's joint slots from the instance's skeletons.
    void BindJoints(const ColladaDOM141::domInstance_controller& instance, SkinController& skin);
    // An avatar load gives every shape that no skin moves a skin of its own:
    // rigid on its node, or for a shoe one that follows the body through the
    // accessory map beside the file. False when an accessory cannot be
    // bound; the hierarchy is then deleted.
    bool BindUnskinnedShapes(const QString& path, bool accessoryMode);
    // The shoe's skin in the frame of the avatar's ankle joint.
    bool BindShoe(const QString& path, const QString& ankleName, MatShape& matShape, SkinController& skin);

    ColladaDocument m_document;
    QString m_folder;
    float m_unitScale = 1.0f;
    int32_t m_upAxis = 1;
    int32_t m_fromSketchUp = 0;
    bool m_invalidData = false;
    bool m_toldFailure = false;
    std::map<const ColladaDOM141::domSource*, int32_t> m_sourceIndexes;
    std::map<const ColladaDOM141::domGeometry*, Shape*> m_shapes;
    std::vector<BuiltNode> m_topNodes;
    std::map<const ColladaDOM141::domMaterial*, Material*> m_materials;
    std::map<const ColladaDOM141::domController*, SkinController*> m_skinControllers;
    // The node built for each document node; of several copies, the last.
    std::map<const ColladaDOM141::domNode*, Transformer3D*> m_transformers;
    // The effect being read and the instance that names it: parameter
    // references are looked up in both.
    ColladaDOM141::domEffect* m_currentEffect = nullptr;
    const ColladaDOM141::domInstance_effect* m_currentInstanceEffect = nullptr;
    Transformer3D* m_root = nullptr;

    // Animation: every channel that targets a transform element of a node
    // becomes a track, one per built copy of the node. The animation goes to
    // the motion controller only when the load succeeds.
    void CreateAnimations(const QString& path);
    void CollectNodeCopies(const std::vector<BuiltNode>& nodes);
    void CreateAnimation(const ColladaDOM141::domAnimation& element, ArticulatedBodyAnimation& animation);
    void CreateTransformerAnimation(const ColladaDOM141::domAnimation& element,
                                    const ColladaDOM141::domChannel& channel,
                                    std::vector<std::unique_ptr<TransformerAnimation>>& tracks);
    // Whole-matrix tracks holding the local matrix of every node no track
    // drives, over the animation's time range.
    void AddHoldTracks();
    void HandOverAnimation();
    std::unique_ptr<ArticulatedBodyAnimation> m_animation;
    std::multimap<const ColladaDOM141::domNode*, Transformer3D*> m_nodeCopies;

    // A failed load takes back what it registered in the Library's lists:
    // the lengths of the lists when it began mark where its entries start.
    struct ListMarks {
        std::size_t renderShapes = 0;
        std::size_t shapes = 0;
        std::size_t materials = 0;
        std::size_t textures = 0;
        std::size_t images = 0;
        std::size_t controllers = 0;
    };
    void MarkLibraryLists();
    // Deletes the built hierarchy, then everything the load registered that
    // nothing else uses.
    void UnregisterLoad();
    ListMarks m_listMarks;
};

}  // namespace Tandrel
