/*
 * Carries the update helper as one PowerShell text and writes it out as a script file. Paths,
 * expected digest, expected version and process id arrive as mandatory script parameters, so no
 * value is pasted into the text. The script's steps depend on their order: the copy made before
 * the installer starts is what Restore-ProgramFolder later copies back. The exit code tells the
 * outcome: 0 once the new version has been started, 3 when it is not found in place, the
 * installer's own code when that is not zero, and 1 for the other stops.
 */
#include "catalog_core/updater/apply_script.h"

#include "catalog_core/base/json_io.h"

#include <string>

namespace tessellor {
namespace {

// Once the program has closed, every stop goes through Stop-Update, which
// starts the old program again: from the untouched folder when the installer
// had not run yet, from the restored copy when it had. Restoring copies the
// saved files back before it removes anything the installer added.
constexpr std::string_view APPLY_SCRIPT = R"ps1(# Tessellor update: waits for the program to close, checks the installer
# again, keeps a copy of the program folder, installs silently and starts the
# new version. After the program has closed, every stop starts the old
# program again, restored from the copy once the installer has run.
param(
    [Parameter(Mandatory = $true)][string]$Installer,
    [Parameter(Mandatory = $true)][string]$ExpectedSha,
    [Parameter(Mandatory = $true)][string]$ExpectedVersion,
    [Parameter(Mandatory = $true)][string]$AppDir,
    [Parameter(Mandatory = $true)][string]$AppExe,
    [Parameter(Mandatory = $true)][string]$BackupDir,
    [Parameter(Mandatory = $true)][int]$ParentPid
)
$ErrorActionPreference = 'Stop'

function Start-OldProgram {
    try {
        if (Test-Path -LiteralPath $AppExe -PathType Leaf) {
            Start-Process -FilePath $AppExe -WorkingDirectory $AppDir | Out-Null
        }
    } catch {
        [Console]::Error.WriteLine("The program could not be started again: $($_.Exception.Message)")
    }
}

# The saved files go back over the program folder first; only then are the
# files the installer added removed, so a stop part-way never leaves less of
# the old program in place than before.
function Restore-ProgramFolder {
    $saved = [System.IO.Path]::GetFullPath($BackupDir).TrimEnd('\')
    $target = [System.IO.Path]::GetFullPath($AppDir).TrimEnd('\')
    New-Item -ItemType Directory -Force -Path $target | Out-Null
    $keep = @{}
    foreach ($item in Get-ChildItem -LiteralPath $saved -Recurse -Force) {
        $relative = $item.FullName.Substring($saved.Length)
        $keep[$relative.ToLowerInvariant()] = $true
        if ($item.PSIsContainer) {
            New-Item -ItemType Directory -Force -Path ($target + $relative) | Out-Null
        } else {
            Copy-Item -LiteralPath $item.FullName -Destination ($target + $relative) -Force
        }
    }
    $added = Get-ChildItem -LiteralPath $target -Recurse -Force |
        Where-Object { -not $keep.ContainsKey($_.FullName.Substring($target.Length).ToLowerInvariant()) } |
        Sort-Object { $_.FullName.Length } -Descending
    foreach ($item in $added) {
        Remove-Item -LiteralPath $item.FullName -Recurse -Force -ErrorAction SilentlyContinue
    }
}

# Every stop after the program closed: the folder restored when the installer
# may have changed it, the old program started again, the code returned.
function Stop-Update([int]$Code, [string]$Reason, [bool]$Restore) {
    if ($Restore) {
        try {
            Restore-ProgramFolder
        } catch {
            $Reason = "$Reason The program folder could not be restored: $($_.Exception.Message)"
        }
    }
    Start-OldProgram
    if ($Reason) { [Console]::Error.WriteLine($Reason) }
    exit $Code
}

# 1. The program closes first; until it has, nothing is touched.
$deadline = (Get-Date).AddSeconds(30)
while (Get-Process -Id $ParentPid -ErrorAction SilentlyContinue) {
    if ((Get-Date) -ge $deadline) { throw 'Tessellor did not close in time.' }
    Start-Sleep -Milliseconds 200
}

# 2. The installer's digest once more.
$actual = ''
try {
    $actual = (Get-FileHash -LiteralPath $Installer -Algorithm SHA256).Hash.ToLowerInvariant()
} catch {
    Stop-Update 1 "Installer SHA-256 verification failed: $($_.Exception.Message)" $false
}
if ($actual -ne $ExpectedSha.ToLowerInvariant()) {
    Stop-Update 1 'Installer SHA-256 verification failed.' $false
}

# 3. and 4. A full copy of the program folder, and the installer's log.
$log = ''
try {
    $backupRoot = Split-Path -Parent $BackupDir
    New-Item -ItemType Directory -Force -Path $backupRoot | Out-Null
    if (Test-Path -LiteralPath $BackupDir) { Remove-Item -LiteralPath $BackupDir -Recurse -Force }
    Copy-Item -LiteralPath $AppDir -Destination $BackupDir -Recurse -Force
    $log = Join-Path $backupRoot ('update_' + (Get-Date -Format 'yyyyMMdd_HHmmss') + '.log')
} catch {
    Stop-Update 1 "The program folder could not be copied: $($_.Exception.Message)" $false
}

# 5. and 6. The installer, silently.
$exitCode = 1
try {
    $arguments = @('/VERYSILENT', '/SUPPRESSMSGBOXES', '/NORESTART', '/CLOSEAPPLICATIONS', '/SP-', ('/LOG="' + $log + '"'))
    $exitCode = (Start-Process -FilePath $Installer -ArgumentList $arguments -Wait -PassThru).ExitCode
} catch {
    Stop-Update 1 "The installer could not be run: $($_.Exception.Message)" $true
}
if ($exitCode -ne 0) {
    Stop-Update $exitCode "The installer ended with code $exitCode." $true
}

# 7. and 8. The new version must be in place.
$newExe = Join-Path $AppDir 'Tessellor.exe'
$versionFile = Join-Path $AppDir 'VERSION.txt'
if (-not (Test-Path -LiteralPath $versionFile -PathType Leaf)) {
    $versionFile = Join-Path (Join-Path $AppDir '_internal') 'VERSION.txt'
}
$healthy = $false
try {
    $healthy = (Test-Path -LiteralPath $newExe -PathType Leaf) -and
        (Test-Path -LiteralPath $versionFile -PathType Leaf) -and
        ([System.IO.File]::ReadAllText($versionFile).Trim() -eq $ExpectedVersion)
} catch {
    $healthy = $false
}
if (-not $healthy) {
    Stop-Update 3 'The new version is not in place.' $true
}

# 9. The new version starts.
try {
    Start-Process -FilePath $newExe -WorkingDirectory $AppDir | Out-Null
} catch {
    Stop-Update 1 "The new version could not be started: $($_.Exception.Message)" $true
}
exit 0
)ps1";

}  // namespace

// The bare script, without the byte-order mark; the view points into a string literal and stays
// valid for the whole run. When changing the script, keep the sequence )ps1" out of it, since that
// ends the literal. Restore-ProgramFolder compares paths relative to each folder: with trailing
// backslashes trimmed, a file a.dll in the subfolder lib becomes "\lib\a.dll" on either side, in
// lower case because Windows ignores case in file names. Added items are removed longest path
// first, so a folder's contents go before the folder.
std::string_view update_apply_script() { return APPLY_SCRIPT; }

// Returns the path it was given, so the call can stand directly where the script's path is needed.
// Nothing is caught here: an exception from the write reaches the caller, who then must not start
// the helper.
std::filesystem::path write_apply_helper(const std::filesystem::path& script_path) {
    // Windows PowerShell reads a script without this UTF-8 byte-order mark in the system's code
    // page, which would garble characters beyond ASCII. The mark has to be the first three bytes
    // of the file, so the script is appended to it and both are written in one call.
    std::string content = "\xEF\xBB\xBF";
    content += APPLY_SCRIPT;
    json::write_file_atomic(script_path, content);
    return script_path;
}

}  // namespace tessellor
