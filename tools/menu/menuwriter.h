// Writes menu layout documents from a line-based description. The writer keeps its own tables of kinds and
// keywords, and writes each element's keywords in the order the reader asks for them, whatever order the
// description gives them in.
//
// One statement per line; '#' starts a comment; a value holding blanks is written in double quotes.
//   package NAME VERSION           the package keywords (NAME, VERSION)
//   pagesize W H                   PAGESIZE
//   material NAME FILE [L T R B]   a material with a stage (and a REGION: left top right bottom)
//   substitute KIND NAME REPLACES [SIZE OFFSETY]   a FONTSUBST entry
//   font KIND NAME [SIZE OFFSETY]  a FONTS entry: the kind element above VERSION 4, the name text otherwise
//   area KIND NAME FRAMERATE [CURRENTFRAME]        an area of the package
//   state NAME FRAME               a state frame of the last BUTTON or CHECKBOX area
//   hotspot X Y                    HOTSPOT of the last CURSOR area
//   layer KIND NAME                a layer of the last area
//   set KEYWORD VALUE              a layer, content or control keyword of the last layer
//   link TAG PACKAGE AREA          a link of the last layer (LINK, ITEMLINK, ..., SURFACELINK)
//   neighbours UP DOWN LEFT RIGHT  NEIGHBORS of the last layer; '-' writes an empty name
//   on EVENT ACTION [PACKAGE AREA] an action of the last layer's ACTIONEVENTHANDLER for the event
//   keyframe IDX INTERPOLATION     a keyframe of the last layer
//   value KEYWORD VALUE            a frame-state keyword of the last keyframe
//   action KIND [PACKAGE AREA]     an action of the last keyframe
//   lastactive NAME, defaultmaterial NAME          LASTACTIVEAREA, DEFAULTMATERIAL
// Knobs for bad documents:
//   early KEYWORD                  writes that keyword of the last element before its others
//   omit KEYWORD                   leaves that keyword of the last element out
//   raw TEXT                       inserts TEXT unchanged inside the last element (comments, CDATA, ...)
//   attribute TEXT                 inserts TEXT unchanged into the last element's start tag (name="value")
//   unchecked                      lets the next kind, event, action or keyword name be one outside its
//                                  table
//   prolog TEXT                    inserts TEXT before the root element (a declaration, a comment)
//   nest DEPTH                     adds an element nested DEPTH levels deep to the package
//   endtag TAG                     closes the root element with this end tag
//   cut BYTES                      keeps the first BYTES bytes of the document
//
// Malformed lines throw std::runtime_error naming the line.
#pragma once

#include <string>
#include <string_view>

namespace tvm_tools
{

std::string WriteMenuDocument(std::string_view description);

} // namespace tvm_tools
