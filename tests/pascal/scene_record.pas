{ SceneSetObj takes its 572-byte record by value: the one export where a
  wrong declaration (a const parameter, which Free Pascal passes by
  reference on i386-win32) still compiles and links. The program writes a
  scene of two objects, gives every byte of one object's record a value of
  its own, sets it and reads both objects back: a record passed any other
  way, or arguments shifted on the stack, read as other bytes or land on
  another object. Prints "scene_record: passed" and exits 0, or names each
  failure and exits 1. Runs in the folder it may write to. }
program scene_record;

{$mode objfpc}{$H+}
{$MACRO ON}
{$IFDEF WINDOWS}{$DEFINE vxcall := stdcall}{$ELSE}{$DEFINE vxcall := cdecl}{$ENDIF}

uses
  vornix;

const
  SceneText = 'Entity()'#13#10'class'#13#10'id'#13#10'name:'#13#10'first'#13#10 +
    'position:'#13#10'1 2 3'#13#10'scale:'#13#10'1'#13#10 +
    'Entity()'#13#10'class'#13#10'id'#13#10'name:'#13#10'second'#13#10 +
    'position:'#13#10'4 5 6'#13#10'scale:'#13#10'2'#13#10;

var
  Failures: Integer = 0;

procedure Check(Ok: Boolean; const What: string);
begin
  if not Ok then
  begin
    WriteLn('scene_record: ', What);
    Inc(Failures);
  end;
end;

function NameOf(const Name: array of Byte): string;
begin
  SetString(Result, PAnsiChar(@Name[1]), Name[0]);
end;

procedure WriteScene;
var
  F: file;
begin
  Assign(F, 'scene_record.txt');
  Rewrite(F, 1);
  BlockWrite(F, SceneText[1], Length(SceneText));
  Close(F);
end;

procedure Init; vxcall;
var
  Scene, I: LongInt;
  First, Wanted, Got: TSceneObject;
begin
  WriteScene;
  Scene := LoadScene('scene_record.txt', 'models', 'textures');
  Check(Scene > 0, 'LoadScene gave no scene');
  Check(SceneObjCount(Scene) = 2, 'the scene does not hold two objects');
  FillChar(First, SizeOf(First), 0);
  SceneGetObj(@First, Scene, 0);
  Check((NameOf(First.Name) = 'first') and (First.X = 1) and (First.Z = 3), 'object 0 did not read back');

  for I := 0 to SizeOf(Wanted) - 1 do
    PByte(@Wanted)[I] := Byte(I * 7 + 3);
  Wanted.Name[0] := 6;
  Move(PAnsiChar('placed')^, Wanted.Name[1], 6);
  Wanted.X := 1.5;
  Wanted.Y := -2.25;
  Wanted.Z := 1000;
  Wanted.Scale := 0.5;
  { No textures or model of its own: freeing the scene then frees nothing it does not own. }
  Wanted.Texture1 := 0;
  Wanted.Texture2 := 0;
  Wanted.Texture3 := 0;
  Wanted.ModelID := First.ModelID;
  SceneSetObj(Scene, 1, Wanted);

  FillChar(Got, SizeOf(Got), 0);
  SceneGetObj(@Got, Scene, 1);
  Check(CompareByte(Got, Wanted, SizeOf(Got)) = 0, 'object 1 reads back as other bytes than were set');
  FillChar(Got, SizeOf(Got), 0);
  SceneGetObj(@Got, Scene, 0);
  Check(CompareByte(Got, First, SizeOf(Got)) = 0, 'setting object 1 changed object 0');
  Check(GetSceneObjectIdent(Scene, 'placed') = 1, 'the new name is not found at index 1');
  FreeScene(Scene);
  QuitEngine();
end;

begin
  SetEngineInitParametrs(320, 200, 32, 60, {Fullscreen} 0, {VSync} 0, {UseIniFile} 0, {LogEnabled} 1);
  PleaseNoLogo();
  RegProcedure(VX_CALLBACK_INIT, @Init);
  StartEngine();
  if Failures > 0 then
    Halt(1);
  WriteLn('scene_record: passed');
end.
