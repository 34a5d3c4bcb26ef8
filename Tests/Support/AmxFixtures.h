#pragma once

// Written by tools/make_amx_fixtures.py from Tests/Fixtures/amx/; do not edit.

#include <string_view>

namespace Tandrel::Test {

inline constexpr std::string_view kAmxBasic{R"amx(<?xml version="1.0" encoding="UTF-8"?>
<!-- Hand-written for the reader's tests: a size grid, a square part of the
     current size with every kind of child, parts of other sizes and layers,
     sewing, arrangement and a base image source. -->
<amx gid="500">
  <size>
    <indexes>
      <index row="0" col="0" value="1"/>
      <index row="0" col="1" value="2"/>
      <index row="1" col="0" value="3"/>
    </indexes>
  </size>
  <views>
    <view curSizeRowIdx="0" curSizeColIdx="1"/>
  </views>
  <parts size="1" layer="0" loopStat="1" name="Other size" gid="90">
    <pos gid="91"/>
  </parts>
  <parts size="2" layer="0" loopStat="1" name="Front" x="5" y="6" gid="10">
    <pos gid="11" mirrorGid="12" arrange="normal" x0="0" y0="0" x1="0" y1="100" isMirrored="true"/>
    <sewlines>
      <group gid="101" mirGid="201">
        <line><startpt x="0" y="0" type="1"/><pt x="100" y="0" type="0"/></line>
      </group>
      <group gid="102" mirGid="202">
        <line><startpt x="100" y="0" type="1"/><pt x="110" y="30" type="5"/><pt x="110" y="70" type="6"/><pt x="100" y="100" type="0"/></line>
      </group>
      <group gid="103" mirGid="203">
        <line><startpt x="100" y="100" type="1"/><pt x="50" y="110" type="3"/><pt x="0" y="100" type="0"/></line>
      </group>
      <group gid="104" mirGid="204">
        <line><startpt x="0" y="100" type="1"/><pt x="0" y="0" type="0"/></line>
      </group>
    </sewlines>
    <line><startpt x="20" y="20" type="1"/><pt x="40" y="20" type="0"/></line>
    <notch>
      <line><startpt x="50" y="0" type="1"/><pt x="50" y="4" type="5"/></line>
      <ellipse x="50" y="2" width="3"/>
    </notch>
    <button>
      <unibutton>
        <line><startpt x="30" y="60" type="1"/><pt x="34" y="60" type="5"/></line>
        <ellipse x="32" y="60" width="8" height="6"/>
      </unibutton>
      <unibutton>
        <ellipse x="60" y="60" width="4" height="4"/>
      </unibutton>
      <other/>
    </button>
    <linkmark>
      <line><startpt x="10" y="90" type="1"/><pt x="20" y="90" type="0"/></line>
      <line><startpt x="20" y="90" type="1"/><pt x="30" y="95" type="0"/></line>
    </linkmark>
    <internallines isHole="true" foldAngle="90" gid="300" mirrorGid="301">
      <internalline gid="310" mirGid="311">
        <line><startpt x="40" y="40" type="1"/><pt x="60" y="40" type="1"/><pt x="60" y="60" type="0"/></line>
      </internalline>
      <internalline gid="320" mirGid="321">
        <line><startpt x="60" y="60" type="1"/><pt x="40" y="60" type="1"/><pt x="40" y="40" type="0"/></line>
      </internalline>
    </internallines>
    <internalpnt gid="400" x="10" y="20"/>
    <baseimage imageid="7" isVisibleNormal="true" isVisibleMirror="false" width="40" height="30" gid="11" mirrorGid="12" boxAngle="15" x="3" y="4" textureAngle="45"/>
    <unknown/>
  </parts>
  <parts size="2" layer="1" loopStat="1" name="Layer one" gid="20"/>
  <parts size="2" layer="0" loopStat="0" name="Open loop" gid="21"/>
  <sewing>
    <seam gid="600" foldAngle="180">
      <side partsId="10" posId="11" gid="101" isReverse="true">
        <ratio ratio="0.25" gid="601"/>
        <ratio ratio="0.75" gid="602"/>
      </side>
      <side partsId="10" posId="11" gid="400" isReverse="false"/>
    </seam>
  </sewing>
  <arrangement>
    <group>
      <texture path="print.png" translationX="1" translationY="2" scaleX="3" scaleY="4" angle="5"/>
      <normalPos gid="11" placement="Front Waist" orientation="90" offset="60" visible="true"/>
      <mirrorPos gid="12" placement="Back Waist" orientation="270" offset="40" visible="true"/>
    </group>
  </arrangement>
  <imagesrc id="7" filename="under.png"/>
  <imagesrc id="8" filename="missing.png"/>
</amx>
)amx"};

inline constexpr std::string_view kAmxMalformed{R"amx(<?xml version="1.0" encoding="UTF-8"?>
<amx gid="1">
  <size>
    <indexes>
      <index row="0" col="0" value="1">
    </indexes>
  </size>
</amx>
)amx"};

inline constexpr std::string_view kAmxMirrorAxis{R"amx(<?xml version="1.0" encoding="UTF-8"?>
<!-- Hand-written: a half part whose mirror axis from (0, 0) to (0, 25) is
     drawn as two sew lines at indices 4 and 5. -->
<amx gid="1">
  <size><indexes><index row="0" col="0" value="4"/></indexes></size>
  <views><view curSizeRowIdx="0" curSizeColIdx="0"/></views>
  <parts size="4" layer="0" loopStat="1" name="Half" gid="1" isSetMirror="true"
         mirrorX1="0" mirrorY1="0" mirrorX2="0" mirrorY2="25">
    <sewlines>
      <group gid="11" mirGid="0">
        <line><startpt x="0" y="25" type="1"/><pt x="5" y="25" type="1"/><pt x="10" y="25" type="0"/></line>
        <line><startpt x="10" y="25" type="1"/><pt x="20" y="20" type="5"/><pt x="20" y="10" type="6"/><pt x="20" y="5" type="0"/></line>
        <line><startpt x="20" y="5" type="1"/><pt x="15" y="0" type="0"/></line>
        <line><startpt x="15" y="0" type="1"/><pt x="5" y="0" type="1"/><pt x="0" y="0" type="0"/></line>
      </group>
      <group gid="12" mirGid="0">
        <line><startpt x="0" y="0" type="1"/><pt x="0" y="10" type="0"/></line>
      </group>
      <group gid="13" mirGid="0">
        <line><startpt x="0" y="10" type="1"/><pt x="0" y="25" type="0"/></line>
      </group>
      <group gid="14" mirGid="0">
        <line><startpt x="30" y="30" type="1"/><pt x="40" y="30" type="0"/></line>
      </group>
    </sewlines>
  </parts>
</amx>
)amx"};

inline constexpr std::string_view kAmxPieces{R"amx(<?xml version="1.0" encoding="UTF-8"?>
<!-- Hand-written for building pieces: a square shown as a normal and a
     mirrored piece, a two-point part, a mirrored placement and a part whose
     outline crosses itself. -->
<amx gid="900">
  <size><indexes><index row="0" col="0" value="1"/></indexes></size>
  <views><view curSizeRowIdx="0" curSizeColIdx="0"/></views>
  <parts size="1" layer="0" loopStat="1" name="Square" gid="1">
    <pos gid="11" mirrorGid="12" x0="0" y0="0" x1="100" y1="0"/>
    <sewlines>
      <group gid="101" mirGid="201"><line><startpt x="0" y="0" type="1"/><pt x="100" y="0" type="0"/></line></group>
      <group gid="102" mirGid="202"><line><startpt x="100" y="0" type="1"/><pt x="100" y="100" type="0"/></line></group>
      <group gid="103" mirGid="203"><line><startpt x="100" y="100" type="1"/><pt x="0" y="100" type="0"/></line></group>
      <group gid="104" mirGid="204"><line><startpt x="0" y="100" type="1"/><pt x="0" y="0" type="0"/></line></group>
    </sewlines>
    <internallines isHole="false" foldAngle="180" gid="150" mirrorGid="151">
      <internalline gid="160" mirGid="161">
        <line><startpt x="20" y="50" type="1"/><pt x="80" y="50" type="1"/></line>
      </internalline>
    </internallines>
  </parts>
  <parts size="1" layer="0" loopStat="1" name="Stripe" gid="2">
    <pos gid="21" x0="0" y0="0" x1="1" y1="0"/>
    <sewlines>
      <group gid="105" mirGid="0"><line><startpt x="10" y="20" type="1"/><pt x="70" y="60" type="1"/></line></group>
    </sewlines>
  </parts>
  <parts size="1" layer="0" loopStat="1" name="Turned" gid="3">
    <pos gid="31" x0="200" y0="0" x1="201" y1="0" isMirrored="true"/>
    <sewlines>
      <group gid="106" mirGid="0"><line><startpt x="210" y="0" type="1"/><pt x="260" y="0" type="0"/></line></group>
      <group gid="107" mirGid="0"><line><startpt x="260" y="0" type="1"/><pt x="260" y="40" type="0"/></line></group>
      <group gid="108" mirGid="0"><line><startpt x="260" y="40" type="1"/><pt x="210" y="0" type="0"/></line></group>
    </sewlines>
  </parts>
  <parts size="1" layer="0" loopStat="1" name="Bow tie" gid="4">
    <pos gid="41" x0="0" y0="0" x1="1" y1="0"/>
    <sewlines>
      <group gid="109" mirGid="0"><line><startpt x="0" y="0" type="1"/><pt x="50" y="50" type="0"/></line></group>
      <group gid="110" mirGid="0"><line><startpt x="50" y="50" type="1"/><pt x="50" y="0" type="0"/></line></group>
      <group gid="111" mirGid="0"><line><startpt x="50" y="0" type="1"/><pt x="0" y="50" type="0"/></line></group>
      <group gid="112" mirGid="0"><line><startpt x="0" y="50" type="1"/><pt x="0" y="0" type="0"/></line></group>
    </sewlines>
  </parts>
  <arrangement>
    <group>
      <normalPos gid="11" placement="Front" visible="true"/>
      <mirrorPos gid="12" placement="Back" visible="true"/>
    </group>
    <group><normalPos gid="21" visible="true"/></group>
    <group><normalPos gid="31" visible="true"/></group>
    <group><normalPos gid="41" visible="true"/></group>
  </arrangement>
</amx>
)amx"};

inline constexpr std::string_view kAmxSewn{R"amx(<?xml version="1.0" encoding="UTF-8"?>
<!-- Hand-written for the editor's import: two squares sewn on their sides
     and on an internal line, placed on arrangement points with a print;
     two seams name a piece or a line the file does not have. -->
<amx gid="800">
  <size><indexes><index row="0" col="0" value="1"/></indexes></size>
  <views><view curSizeRowIdx="0" curSizeColIdx="0"/></views>
  <parts size="1" layer="0" loopStat="1" name="Front" gid="1">
    <pos gid="11" x0="0" y0="0" x1="1" y1="0"/>
    <sewlines>
      <group gid="101" mirGid="0"><line><startpt x="0" y="0" type="1"/><pt x="100" y="0" type="0"/></line></group>
      <group gid="102" mirGid="0"><line><startpt x="100" y="0" type="1"/><pt x="100" y="100" type="0"/></line></group>
      <group gid="103" mirGid="0"><line><startpt x="100" y="100" type="1"/><pt x="0" y="100" type="0"/></line></group>
      <group gid="104" mirGid="0"><line><startpt x="0" y="100" type="1"/><pt x="0" y="0" type="0"/></line></group>
    </sewlines>
    <internallines isHole="false" foldAngle="180" gid="150" mirrorGid="0">
      <internalline gid="160" mirGid="0">
        <line><startpt x="20" y="50" type="1"/><pt x="80" y="50" type="1"/></line>
      </internalline>
    </internallines>
  </parts>
  <parts size="1" layer="0" loopStat="1" name="Back" gid="2">
    <pos gid="21" x0="0" y0="0" x1="1" y1="0"/>
    <sewlines>
      <group gid="201" mirGid="0"><line><startpt x="300" y="0" type="1"/><pt x="400" y="0" type="0"/></line></group>
      <group gid="202" mirGid="0"><line><startpt x="400" y="0" type="1"/><pt x="400" y="100" type="0"/></line></group>
      <group gid="203" mirGid="0"><line><startpt x="400" y="100" type="1"/><pt x="300" y="100" type="0"/></line></group>
      <group gid="204" mirGid="0"><line><startpt x="300" y="100" type="1"/><pt x="300" y="0" type="0"/></line></group>
    </sewlines>
  </parts>
  <sewing>
    <seam gid="700" foldAngle="180">
      <side partsId="1" posId="11" gid="102" isReverse="false">
        <ratio ratio="0.25" gid="710"/>
        <ratio ratio="0.75" gid="711"/>
      </side>
      <side partsId="2" posId="21" gid="204" isReverse="true"/>
    </seam>
    <seam gid="701" foldAngle="90">
      <side partsId="1" posId="11" gid="150" isReverse="false"/>
      <side partsId="2" posId="21" gid="203" isReverse="false"/>
    </seam>
    <seam gid="702" foldAngle="180">
      <side partsId="1" posId="11" gid="101" isReverse="false"/>
      <side partsId="9" posId="99" gid="901" isReverse="false"/>
    </seam>
    <seam gid="703" foldAngle="180">
      <side partsId="1" posId="11" gid="999" isReverse="false"/>
      <side partsId="2" posId="21" gid="201" isReverse="false"/>
    </seam>
  </sewing>
  <arrangement>
    <group>
      <texture path="print.png" translationX="1" translationY="2" scaleX="3" scaleY="4" angle="5"/>
      <normalPos gid="11" placement="Front Waist" orientation="90" offset="60" visible="true"/>
    </group>
    <group>
      <normalPos gid="21" placement="Back Waist" orientation="270" offset="40" visible="true"/>
    </group>
  </arrangement>
</amx>
)amx"};

inline constexpr std::string_view kAmxSewnResewn{R"amx(<?xml version="1.0" encoding="UTF-8"?>
<!-- Hand-written for the editor's refresh: sewn.amx after the CAD system
     moved seam 700 along its line, turned its second side and folded it,
     dropped seam 701 and added seam 704; the pieces are unchanged. -->
<amx gid="800">
  <size><indexes><index row="0" col="0" value="1"/></indexes></size>
  <views><view curSizeRowIdx="0" curSizeColIdx="0"/></views>
  <parts size="1" layer="0" loopStat="1" name="Front" gid="1">
    <pos gid="11" x0="0" y0="0" x1="1" y1="0"/>
    <sewlines>
      <group gid="101" mirGid="0"><line><startpt x="0" y="0" type="1"/><pt x="100" y="0" type="0"/></line></group>
      <group gid="102" mirGid="0"><line><startpt x="100" y="0" type="1"/><pt x="100" y="100" type="0"/></line></group>
      <group gid="103" mirGid="0"><line><startpt x="100" y="100" type="1"/><pt x="0" y="100" type="0"/></line></group>
      <group gid="104" mirGid="0"><line><startpt x="0" y="100" type="1"/><pt x="0" y="0" type="0"/></line></group>
    </sewlines>
    <internallines isHole="false" foldAngle="180" gid="150" mirrorGid="0">
      <internalline gid="160" mirGid="0">
        <line><startpt x="20" y="50" type="1"/><pt x="80" y="50" type="1"/></line>
      </internalline>
    </internallines>
  </parts>
  <parts size="1" layer="0" loopStat="1" name="Back" gid="2">
    <pos gid="21" x0="0" y0="0" x1="1" y1="0"/>
    <sewlines>
      <group gid="201" mirGid="0"><line><startpt x="300" y="0" type="1"/><pt x="400" y="0" type="0"/></line></group>
      <group gid="202" mirGid="0"><line><startpt x="400" y="0" type="1"/><pt x="400" y="100" type="0"/></line></group>
      <group gid="203" mirGid="0"><line><startpt x="400" y="100" type="1"/><pt x="300" y="100" type="0"/></line></group>
      <group gid="204" mirGid="0"><line><startpt x="300" y="100" type="1"/><pt x="300" y="0" type="0"/></line></group>
    </sewlines>
  </parts>
  <sewing>
    <seam gid="700" foldAngle="90">
      <side partsId="1" posId="11" gid="102" isReverse="false">
        <ratio ratio="0.5" gid="710"/>
        <ratio ratio="1" gid="711"/>
      </side>
      <side partsId="2" posId="21" gid="204" isReverse="false"/>
    </seam>
    <seam gid="702" foldAngle="180">
      <side partsId="1" posId="11" gid="101" isReverse="false"/>
      <side partsId="9" posId="99" gid="901" isReverse="false"/>
    </seam>
    <seam gid="703" foldAngle="180">
      <side partsId="1" posId="11" gid="999" isReverse="false"/>
      <side partsId="2" posId="21" gid="201" isReverse="false"/>
    </seam>
    <seam gid="704" foldAngle="180">
      <side partsId="1" posId="11" gid="101" isReverse="false"/>
      <side partsId="2" posId="21" gid="201" isReverse="true"/>
    </seam>
  </sewing>
  <arrangement>
    <group>
      <texture path="print.png" translationX="1" translationY="2" scaleX="3" scaleY="4" angle="5"/>
      <normalPos gid="11" placement="Front Waist" orientation="90" offset="60" visible="true"/>
    </group>
    <group>
      <normalPos gid="21" placement="Back Waist" orientation="270" offset="40" visible="true"/>
    </group>
  </arrangement>
</amx>
)amx"};

inline constexpr std::string_view kAmxSewnWidened{R"amx(<?xml version="1.0" encoding="UTF-8"?>
<!-- Hand-written for the editor's refresh: sewn.amx after the CAD system
     widened the back to 150; the seams are the same. -->
<amx gid="800">
  <size><indexes><index row="0" col="0" value="1"/></indexes></size>
  <views><view curSizeRowIdx="0" curSizeColIdx="0"/></views>
  <parts size="1" layer="0" loopStat="1" name="Front" gid="1">
    <pos gid="11" x0="0" y0="0" x1="1" y1="0"/>
    <sewlines>
      <group gid="101" mirGid="0"><line><startpt x="0" y="0" type="1"/><pt x="100" y="0" type="0"/></line></group>
      <group gid="102" mirGid="0"><line><startpt x="100" y="0" type="1"/><pt x="100" y="100" type="0"/></line></group>
      <group gid="103" mirGid="0"><line><startpt x="100" y="100" type="1"/><pt x="0" y="100" type="0"/></line></group>
      <group gid="104" mirGid="0"><line><startpt x="0" y="100" type="1"/><pt x="0" y="0" type="0"/></line></group>
    </sewlines>
    <internallines isHole="false" foldAngle="180" gid="150" mirrorGid="0">
      <internalline gid="160" mirGid="0">
        <line><startpt x="20" y="50" type="1"/><pt x="80" y="50" type="1"/></line>
      </internalline>
    </internallines>
  </parts>
  <parts size="1" layer="0" loopStat="1" name="Back" gid="2">
    <pos gid="21" x0="0" y0="0" x1="1" y1="0"/>
    <sewlines>
      <group gid="201" mirGid="0"><line><startpt x="300" y="0" type="1"/><pt x="450" y="0" type="0"/></line></group>
      <group gid="202" mirGid="0"><line><startpt x="450" y="0" type="1"/><pt x="450" y="100" type="0"/></line></group>
      <group gid="203" mirGid="0"><line><startpt x="450" y="100" type="1"/><pt x="300" y="100" type="0"/></line></group>
      <group gid="204" mirGid="0"><line><startpt x="300" y="100" type="1"/><pt x="300" y="0" type="0"/></line></group>
    </sewlines>
  </parts>
  <sewing>
    <seam gid="700" foldAngle="180">
      <side partsId="1" posId="11" gid="102" isReverse="false">
        <ratio ratio="0.25" gid="710"/>
        <ratio ratio="0.75" gid="711"/>
      </side>
      <side partsId="2" posId="21" gid="204" isReverse="true"/>
    </seam>
    <seam gid="701" foldAngle="90">
      <side partsId="1" posId="11" gid="150" isReverse="false"/>
      <side partsId="2" posId="21" gid="203" isReverse="false"/>
    </seam>
    <seam gid="702" foldAngle="180">
      <side partsId="1" posId="11" gid="101" isReverse="false"/>
      <side partsId="9" posId="99" gid="901" isReverse="false"/>
    </seam>
    <seam gid="703" foldAngle="180">
      <side partsId="1" posId="11" gid="999" isReverse="false"/>
      <side partsId="2" posId="21" gid="201" isReverse="false"/>
    </seam>
  </sewing>
  <arrangement>
    <group>
      <texture path="print.png" translationX="1" translationY="2" scaleX="3" scaleY="4" angle="5"/>
      <normalPos gid="11" placement="Front Waist" orientation="90" offset="60" visible="true"/>
    </group>
    <group>
      <normalPos gid="21" placement="Back Waist" orientation="270" offset="40" visible="true"/>
    </group>
  </arrangement>
</amx>
)amx"};

inline constexpr std::string_view kAmxViewsBeforeSize{R"amx(<?xml version="1.0" encoding="UTF-8"?>
<!-- Hand-written: the view comes before the size table, so no size matches. -->
<amx gid="3">
  <views>
    <view curSizeRowIdx="0" curSizeColIdx="0"/>
  </views>
  <size>
    <indexes>
      <index row="0" col="0" value="1"/>
    </indexes>
  </size>
  <parts size="1" layer="0" loopStat="1" name="Dropped" gid="1"/>
</amx>
)amx"};

}  // namespace Tandrel::Test
