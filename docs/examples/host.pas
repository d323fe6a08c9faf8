{ The C host of the README in Free Pascal, through the generated unit
  vornix.pas (build/pascal/, or share/vornix/pascal when installed):
    fpc -Fu<folder of vornix.pas> host.pas }
program host;

{$mode objfpc}{$H+}
{$codepage utf8}
{$MACRO ON}
{$IFDEF WINDOWS}{$DEFINE vxcall := stdcall}{$ELSE}{$DEFINE vxcall := cdecl}{$ENDIF}

uses
  {$IFDEF UNIX}cwstring,{$ENDIF}  { converts the Cyrillic literal below to CP1251 }
  vornix;

type
  TCP1251String = type AnsiString(1251);

const
  GL_RGB = $1907;
  Texels: array[0..5] of Byte = (255, 160, 0, 0, 96, 255);  { orange, blue }

var
  Picture: LongWord;

{ Once, when the window and the OpenGL context exist. }
procedure Init; vxcall;
var
  Greeting: TCP1251String;
begin
  Picture := CreateTexture(2, 1, GL_RGB, @Texels);
  AddTimer(QuitEngine, 2000);  { ends the run after two seconds of game time }
  Greeting := 'Привет из Паскаля';
  AddToLogFile('Vornix_Log.txt', PAnsiChar(Greeting), 0, 0, 0);
end;

{ Every frame. }
procedure Draw; vxcall;
begin
  Begin2D();
  DrawTexture2D_Simple(Picture, 0, 0, GetScreenResX(), GetScreenResY(), 0, 0);
  DrawRectangle2D(280, 200, 80, 80, $FFFFFF, 255, {Fill} 1);
  End2D();
end;

{ Once, before shutdown, while everything still exists. }
procedure Quit; vxcall;
begin
  PrintScreen('');
end;

begin
  SetEngineInitParametrs(640, 480, 32, 60, {Fullscreen} 0, {VSync} 0, {UseIniFile} 0, {LogEnabled} 1);
  ApplicationName('Vornix host');
  PleaseNoLogo();
  TextureFiltering(0);
  RegProcedure(VX_CALLBACK_INIT, @Init);
  RegProcedure(VX_CALLBACK_DRAW, @Draw);
  RegProcedure(VX_CALLBACK_QUIT, @Quit);
  StartEngine();  { returns when the window closes or QuitEngine is called }
end.
