// The statements of the archive tool's engine descriptions that build world and object items with the
// world writers (worldwriter.h). Arguments are NAME=VALUE pairs unless said otherwise; numbers are
// decimal or 0x-hexadecimal, lists are comma-separated, vectors x,y,z.
//
//   world KEY [name= capacity= keys= objects= networks= network= oldnetwork= text= user= fade= scale=
//              at=x,y,z version=]                      a ".wow" world file
//   gao KEY [version= identity= name= mask= third= byte16= fade= bytea= byteb= state= at=x,y,z
//            large=x,y,z graphic= material= vflags= byte0= byte1= options= indices=a,b padding=
//            resource= sets=c,c targets=k,k vbuffer=k father= local=x,y,z animation=k channels=k
//            skeleton=k channelvisuals=n kit= bones=n bonelinks=k:i,k:i group= word= bits= aistate=
//            xflags= ai= track= obsolete= partrecord=w,w,w,w linktable= object= objects=k,k items=k,k
//            customflags=n modifiers=type:flags[:mask[:word...]],... followed= zone= map=]   a ".gao" object block
//   modifier KEY KIND [flags= mask=] FIELDS...   one more record of the ".gao" object's modifier list:
//     ik        stored= reach=                                    (type 25)
//     force     version= source= strength=min,max noise=b,j,a frequency= size=w,h angle= anglefrequency=
//               zone= radial= radii=inner,outer fixed= follow= factor=   (type 27)
//     voice     id= ids=e,e                                       (type 35)
//     sector    version= mode= keya= keyb= state= list=           (type 36)
//     musiczone version= zoneflags= enter=ID:ROW,.. leave=ID:ROW,.. zone=SHAPE exit=SHAPE   (type 15);
//               SHAPE is box:x,y,z:x,y,z (maximum, minimum) or sphere:x,y,z:r
//     inert     tag= state=                                       (type 16)
//     render    recordflags= texture= values=a,b vector=x,y,z byte=   (type 6)
//     levelanim version= axes= kind= level= values=a,..,h         (type 37)
//     N         words=w,w                                         (any type id N: raw words)
//   keylist KEY K...        a world's key list (data)     objects KEY K...   an object table or key list
//   pairlist KEY K...       a pair list                   pair KEY OBJECT VALUE
//   tableref KEY TABLE VALUE                              link KEY PAIR ID:OBJECT:FLAGS:VALUE...
//                                                         (one link of the link table under KEY)
//   type KEY N              a display type item           worldtable LIST WORLD...  (one entry each)
//   listkeys DEFAULT KEY:NAME...   the world-list key table under 0x090002CC and 0x090002CD
//   textlist KEY K[:TAG]... textblock KEY LANGUAGE TABLE:STRINGS:SIZE...
//   texttable KEY ID:TEXT...                              strings KEY TEXT
//   shape KEY KIND x,y,z x,y,z x,y,z VALUE [EXTRAKEY]    a segment shape block
//   set KEY FIELD VALUE     a raw value written over a named field of the item (both forms)
//   worldbin KEY            the bin of the world (or any root item) under its derived key
//   textbin LIST LANGUAGE   the bin of a text list for a language
#pragma once

#include "tools/archive/worldwriter.h"

#include <memory>
#include <string_view>
#include <vector>

namespace tvm_tools
{

class WorldStatements
{
public:
    WorldStatements();
    ~WorldStatements();
    // True when the statement is one of these (tokens[0] is its verb); throws std::runtime_error with the
    // reason for a malformed one.
    bool Parse(const std::vector<std::string_view>& tokens);
    // The items and bins written so far.
    WorldArchive Archive() const;
    bool Empty() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace tvm_tools
