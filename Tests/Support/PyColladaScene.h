#pragma once

// Written by tools/make_collada_fixtures.py from Tests/Fixtures/pycollada_scene.dae;
// do not edit.

namespace Tandrel::Test {

inline constexpr char kPyColladaScene[] = R"(<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
  <asset>
    <created>2026-01-01T00:00:00</created>
    <modified>2026-01-01T00:00:00</modified>
    <unit name="centimeter" meter="0.01"/>
    <up_axis>Z_UP</up_axis>
  </asset>
  <library_effects>
    <effect id="fx" name="fx">
      <profile_COMMON>
        <technique sid="common">
          <phong>
            <emission>
              <color>0.0 0.0 0.0 1.0</color>
            </emission>
            <ambient>
              <color>0.0 0.0 0.0 1.0</color>
            </ambient>
            <diffuse>
              <color>0.2 0.4 0.6 1.0</color>
            </diffuse>
            <specular>
              <color>1.0 1.0 1.0 1.0</color>
            </specular>
            <shininess>
              <float>20.0</float>
            </shininess>
            <reflective>
              <color>0.0 0.0 0.0 1.0</color>
            </reflective>
            <reflectivity>
              <float>0.0</float>
            </reflectivity>
            <transparent>
              <color>0.0 0.0 0.0 1.0</color>
            </transparent>
            <transparency>
              <float>1.0</float>
            </transparency>
          </phong>
        </technique>
        <extra>
          <technique profile="GOOGLEEARTH">
            <double_sided>0</double_sided>
          </technique>
        </extra>
      </profile_COMMON>
    </effect>
  </library_effects>
  <library_geometries>
    <geometry id="plate" name="plate">
      <mesh>
        <source id="plate-p">
          <float_array count="15" id="plate-p-array">0 0 0 1 0 0 1 1 0 0 1 0 2 0 0</float_array>
          <technique_common>
            <accessor count="5" source="#plate-p-array" stride="3">
              <param type="float" name="X"/>
              <param type="float" name="Y"/>
              <param type="float" name="Z"/>
            </accessor>
          </technique_common>
        </source>
        <source id="plate-n">
          <float_array count="3" id="plate-n-array">0 0 1</float_array>
          <technique_common>
            <accessor count="1" source="#plate-n-array" stride="3">
              <param type="float" name="X"/>
              <param type="float" name="Y"/>
              <param type="float" name="Z"/>
            </accessor>
          </technique_common>
        </source>
        <source id="plate-t">
          <float_array count="10" id="plate-t-array">0 0 1 0 1 1 0 1 0.5 0.5</float_array>
          <technique_common>
            <accessor count="5" source="#plate-t-array" stride="2">
              <param type="float" name="S"/>
              <param type="float" name="T"/>
            </accessor>
          </technique_common>
        </source>
        <vertices id="plate-p-vertices">
          <input semantic="POSITION" source="#plate-p"/>
        </vertices>
        <polylist count="2" material="skin">
          <input offset="0" semantic="VERTEX" source="#plate-p-vertices"/>
          <input offset="1" semantic="NORMAL" source="#plate-n"/>
          <input offset="2" semantic="TEXCOORD" source="#plate-t" set="0"/>
          <vcount>4 3</vcount>
          <p>0 0 0 1 0 1 2 0 2 3 0 3 1 0 1 4 0 4 2 0 2</p>
        </polylist>
      </mesh>
    </geometry>
  </library_geometries>
  <library_materials>
    <material id="mat" name="Cloth">
      <instance_effect url="#fx"/>
    </material>
  </library_materials>
  <library_visual_scenes>
    <visual_scene id="scene">
      <node id="Body" name="Body">
        <translate>1 2 3</translate>
        <rotate>0 0 1 90</rotate>
        <scale>2 2 2</scale>
        <instance_geometry url="#plate">
          <bind_material>
            <technique_common>
              <instance_material symbol="skin" target="#mat">
                <bind_vertex_input semantic="uv" input_semantic="TEXCOORD" input_set="0"/>
              </instance_material>
            </technique_common>
          </bind_material>
        </instance_geometry>
        <node id="Hand" name="Hand">
          <matrix>1.0 0.0 0.0 4.0 0.0 1.0 0.0 5.0 0.0 0.0 1.0 6.0 0.0 0.0 0.0 1.0</matrix>
          <instance_geometry url="#plate">
            <bind_material>
              <technique_common>
                <instance_material symbol="skin" target="#mat">
                  <bind_vertex_input semantic="uv" input_semantic="TEXCOORD" input_set="0"/>
                </instance_material>
              </technique_common>
            </bind_material>
          </instance_geometry>
        </node>
      </node>
    </visual_scene>
  </library_visual_scenes>
  <scene>
    <instance_visual_scene url="#scene"/>
  </scene>
</COLLADA>
)";

}  // namespace Tandrel::Test
