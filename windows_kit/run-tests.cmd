@echo off
rem Runs every test of the kit and writes results.txt beside this file.
rem Exit status 0 only when no test failed. Started from Explorer (the
rem command line of its cmd.exe names this file), it waits for a key at
rem the end, so that the window stays open to be read.
setlocal
set "kit_pause="
set "kit_started=%cmdcmdline%"
if not defined kit_started goto started_known
set "kit_started=%kit_started:"=%"
call set "kit_rest=%%kit_started:%~f0=%%"
if /i not "%kit_rest%"=="%kit_started%" set "kit_pause=1"
:started_known
if not exist "%~dp0bin\kit_runner.exe" goto not_unpacked
"%~dp0bin\kit_runner.exe"
set "kit_status=%errorlevel%"
goto end

:not_unpacked
echo This folder has no bin\kit_runner.exe: unpack the whole archive first.
echo In Explorer, right-click windows-kit.zip, choose Extract All, and run
echo run-tests.cmd in the folder it makes. Run from inside the zip, Windows
echo unpacks only this one file.
set "kit_status=2"

:end
if not defined kit_pause exit /b %kit_status%
echo Press a key to close this window.
pause >nul
exit /b %kit_status%
