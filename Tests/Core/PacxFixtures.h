#pragma once

// Written by tools/make_pacx_fixtures.py from Tests/Fixtures/pacx/; do not edit.

#include <string_view>

namespace Tandrel::Test {

inline constexpr std::string_view kPacxEmbeddedLayout{R"pacx(<?xml version="1.0" encoding="UTF-8"?>
<!-- Embedded layout (below version 2): every line holds its own points, joints repeated. -->
<Pacx Version="1.5" CurrentSize="M">
    <Pattern>
        <Instance GID="200" PatternName="Sleeve" R0="-1" R1="0" R2="0" R3="1" X="40" Y="10"/>
        <BoundaryShape>
            <Line GID="201" Type="0">
                <Point X="0" Y="0"/>
                <Point X="50" Y="-5"/>
                <Point X="100" Y="0"/>
            </Line>
            <Line GID="202" Type="0">
                <Point X="100" Y="0"/>
                <Point X="100" Y="80"/>
            </Line>
            <Line GID="203" Type="3">
                <Point X="100" Y="80"/>
                <Point X="70" Y="100"/>
                <Point X="30" Y="100"/>
                <Point X="0" Y="80"/>
            </Line>
            <Line GID="204" Type="1">
                <Point X="0" Y="80"/>
                <Point X="0" Y="0"/>
            </Line>
        </BoundaryShape>
        <InternalShape GID="210" Hole="false">
            <Line GID="211" Type="0">
                <Point X="30" Y="30"/>
                <Point X="60" Y="30"/>
            </Line>
        </InternalShape>
    </Pattern>
</Pacx>
)pacx"};

inline constexpr std::string_view kPacxGoodAndBad{R"pacx(<?xml version="1.0" encoding="UTF-8"?>
<Pacx Version="2" CurrentSize="M">
    <Pattern>
        <!-- a note an outside tool left -->
        <!-- and another one -->
        <Instance GID="300" PatternName="Back" R0="1" R1="0" R2="0" R3="1" X="0" Y="0"/>
        <BoundaryShape>
            <PointList Size="M">
                <Point X="0" Y="0"/>
                <Point X="80" Y="0"/>
                <Point X="80" Y="60"/>
            </PointList>
            <Line GID="301" Type="0">
                <PointIndex Index="0"/>
                <PointIndex Index="1"/>
            </Line>
            <Line GID="302" Type="0">
                <PointIndex Index="1"/>
                <PointIndex Index="2"/>
            </Line>
            <Line GID="303" Type="0">
                <PointIndex Index="2"/>
                <PointIndex Index="0"/>
            </Line>
        </BoundaryShape>
    </Pattern>
    <Pattern>
        <Instance GID="310" PatternName="Yoke" R0="1" R1="0" R2="0" R3="1" X="0" Y="0"/>
        <BoundaryShape>
            <PointList Size="M">
                <Point X="0" Y="0"/>
                <Point X="80" Y="0"/>
                <Point X="80" Y="60"/>
            </PointList>
            <Line GID="311" Type="0">
                <PointIndex Index="0"/>
                <PointIndex Index="1"/>
            </Line>
            <Line GID="312" Type="0">
                <PointIndex Index="1"/>
                <PointIndex Index="9"/>
            </Line>
            <Line GID="313" Type="0">
                <PointIndex Index="2"/>
                <PointIndex Index="0"/>
            </Line>
        </BoundaryShape>
    </Pattern>
    <FabricList/>
    <FileInfo MaxGID="313"/>
</Pacx>
)pacx"};

inline constexpr std::string_view kPacxGradedSizes{R"pacx(<?xml version="1.0" encoding="UTF-8"?>
<!-- Indexed layout with two graded sizes; the current size is the second list. -->
<Pacx Version="2" CurrentSize="M">
    <Avatar AvatarName="custom" Path="" ChestWidth="92"/>
    <Pattern>
        <Instance GID="100" PatternName="Front" R0="1" R1="0" R2="0" R3="1" X="500" Y="-20">
            <OverlayTexture GID="150" R0="1" R1="0" R2="0" R3="1" X="0" Y="0"/>
            <Arrangement Name="Chest" Type="1" UpDownReverse="false" LeftRightReverse="true" PositionX="52" PositionY="48.5" Orientation="270" Offset="60" ForceToUpdate="true"/>
        </Instance>
        <BoundaryShape>
            <PointList Size="S">
                <Point X="0" Y="0"/>
                <Point X="100" Y="0"/>
                <Point X="100" Y="100"/>
                <Point X="0" Y="100"/>
                <Point X="50" Y="-10"/>
            </PointList>
            <PointList Size="M">
                <Point X="0" Y="0"/>
                <Point X="110" Y="0"/>
                <Point X="110" Y="110"/>
                <Point X="0" Y="110"/>
                <Point X="55" Y="-12"/>
            </PointList>
            <Line GID="101" Type="1">
                <PointIndex Index="0"/>
                <PointIndex Index="4"/>
                <PointIndex Index="1"/>
            </Line>
            <Line GID="102" Type="0">
                <PointIndex Index="1"/>
                <PointIndex Index="2"/>
            </Line>
            <Line GID="103" Type="0">
                <PointIndex Index="2"/>
                <PointIndex Index="3"/>
            </Line>
            <Line GID="104" Type="0">
                <PointIndex Index="3"/>
                <PointIndex Index="0"/>
            </Line>
        </BoundaryShape>
        <InternalShape GID="110" Hole="true" R0="1" R1="0" R2="0" R3="1" X="0" Y="0">
            <PointList Size="S">
                <Point X="20" Y="20"/>
                <Point X="40" Y="20"/>
                <Point X="30" Y="40"/>
            </PointList>
            <PointList Size="M">
                <Point X="22" Y="22"/>
                <Point X="44" Y="22"/>
                <Point X="33" Y="44"/>
            </PointList>
            <Line GID="111" Type="0">
                <PointIndex Index="0"/>
                <PointIndex Index="1"/>
            </Line>
            <Line GID="112" Type="0">
                <PointIndex Index="1"/>
                <PointIndex Index="2"/>
            </Line>
            <Line GID="113" Type="0">
                <PointIndex Index="2"/>
                <PointIndex Index="0"/>
            </Line>
        </InternalShape>
        <NotchPoint StartPointX="10" StartPointY="0" EndPointX="10" EndPointY="5"/>
    </Pattern>
    <FabricList/>
    <FileInfo MaxGID="150"/>
</Pacx>
)pacx"};

}  // namespace Tandrel::Test
